"""The full-screen saver on two monitors side by side, the second right of
the primary one and left of it (where Windows' coordinates are negative),
of different sizes: the window covers both, pictures land on each and never
across the two, the part of the virtual screen that neither shows stays
black, and a key, a click and the sixth move end the run on either monitor."""
import subprocess
import time
import unittest

import monitors
import rig
import show
import test_slideshow_screen
from test_slideshow_screen import bounding_box, rgb_of, uniform

PRIMARY = (1024, 768)
SECOND = (800, 600)

# Solid pictures of distinct colours, so a screenshot shows each one's
# rectangle: smaller than both monitors, larger than the small one in both
# axes, wider than both, and taller than both. As many as the test steps, so
# no picture comes twice.
SIZES = ((200, 150), (500, 400), (900, 650), (1100, 200), (150, 900), (60, 40))
PICTURES = {"p%02d" % i: SIZES[i % len(SIZES)] + ((40 + 9 * i) << 16 | (250 - 7 * i) << 8 | (90 + 5 * i),)
            for i in range(24)}


def inside(box, rect):
    left, top, right, bottom = box
    x, y, width, height = rect
    return left >= x and top >= y and right < x + width and bottom < y + height


def lit_in(shot, rect):
    """Whether any pixel of the X rectangle is not black."""
    x, y, width, height = rect
    for row in range(y, y + height):
        start = (row * shot.width + x) * 3
        if shot.pixels[start:start + width * 3].strip(b"\0"):
            return True
    return False


class TwoMonitorCases:
    side = None

    @classmethod
    def setUpClass(cls):
        cls.display = monitors.TwoMonitors(PRIMARY, SECOND, cls.side)
        cls.display.__enter__()
        cls.primary, cls.second = cls.display.monitors
        # The part of the virtual screen below the smaller monitor.
        x, y, width, height = cls.second
        cls.uncovered = (x, y + height, width, PRIMARY[1] - height)

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def start(self):
        self.saver = rig.saver("/s")
        self.addCleanup(self.saver.close)
        self.window = rig.wait_saver_window(self.saver)
        self.assertTrue(self.window, "no full-screen window appeared")
        self.assertTrue(rig.wait_until(rig.screensaver_running, 10), "the running flag was never set")

    def assert_ends(self, how):
        self.assertTrue(rig.closes(self.saver, self.window), "%s did not end the saver" % how)
        self.assertEqual(self.saver.wait(15), 0)
        self.assertFalse(rig.screensaver_running(), "the running flag outlived the saver")

    def test_layout_is_the_one_asked_for(self):
        self.assertEqual(self.primary[2:], PRIMARY)
        self.assertEqual(self.second[2:], SECOND)
        expected_x = -SECOND[0] if self.side == "left" else 0
        self.assertEqual(self.display.virtual_screen, (expected_x, 0) + (PRIMARY[0] + SECOND[0], PRIMARY[1]))

    def test_window_covers_both_monitors(self):
        # A grey root window, which the saver must hide everywhere.
        subprocess.run(["xsetroot", "-solid", "#808080"], check=True, timeout=30)
        self.addCleanup(subprocess.run, ["xsetroot", "-solid", "#000000"], timeout=30)
        before = rig.Screenshot()
        for x, y, _, _ in (self.primary, self.second, self.uncovered):
            self.assertEqual(before.pixel(x + 5, y + 5), (128, 128, 128))
        with show.Show():
            self.start()
            info = rig.WindowInfo(self.window)
            self.assertEqual(info.rect, self.display.virtual_screen)
            self.assertEqual(info.client, self.display.virtual_screen[2:])
            self.assertTrue(info.style & rig.WS_POPUP)
            self.assertTrue(info.exstyle & rig.WS_EX_TOPMOST)
            shot = rig.Screenshot()
            self.assertEqual((shot.width, shot.height), self.display.virtual_screen[2:])
            self.assertFalse(shot.pixels.strip(b"\0"), "the desktop shows somewhere")
            rig.key("x")
            self.assert_ends("a key")

    def test_pictures_land_on_each_monitor_and_never_across(self):
        rects = (self.primary, self.second)
        with show.Show() as folder:
            for name, (width, height, rgb) in PICTURES.items():
                folder.add_picture(name, width, height, rgb)
            self.start()
            hit = set()
            # Each step picks a monitor with even odds: 24 steps miss one with
            # odds of 1 in 2^23.
            for step, decodes in enumerate(range(3, 3 + len(PICTURES))):
                if step > 0:
                    rig.key("Right")
                shot = test_slideshow_screen.TestSlideshowScreen.shot_after(self, folder, decodes)
                self.assertFalse(lit_in(shot, self.uncovered), "a picture in the part no monitor shows")
                for name, (_, _, rgb) in PICTURES.items():
                    box = bounding_box(shot, rgb_of(rgb))
                    if box is None:
                        continue
                    on = [index for index, rect in enumerate(rects) if inside(box, rect)]
                    self.assertEqual(len(on), 1, "%s at %s is not on one monitor" % (name, box))
                # The picture just shown lies on top, whole within its monitor:
                # unscaled, and cut only by that monitor's edges.
                decoded = folder.decodes()
                current = decoded[0] if step == 0 else decoded[1] if step == 1 else decoded[decodes - 2]
                width, height, rgb = PICTURES[current]
                box = bounding_box(shot, rgb_of(rgb))
                self.assertIsNotNone(box, "%s not on screen" % current)
                self.assertTrue(uniform(shot, box, rgb_of(rgb)), "%s is not whole and on top" % current)
                monitor = next(rect for rect in rects if inside(box, rect))
                left, top, right, bottom = box
                self.assertEqual((right - left + 1, bottom - top + 1),
                                 (min(width, monitor[2]), min(height, monitor[3])), current)
                hit.add(rects.index(monitor))
            self.assertEqual(hit, {0, 1}, "pictures reached only one monitor")
            rig.key("x")
            self.assert_ends("a key after the pictures")

    def test_key_click_and_sixth_move_end_it_on_the_second_monitor(self):
        x, y, _, _ = self.second
        with show.black_show() as folder:
            for how, act in (("a key", lambda: rig.key("x")), ("a click", lambda: rig.click(1))):
                with self.subTest(how):
                    self.start()
                    rig.move_mouse(x + 300, y + 200)
                    act()
                    self.assert_ends(how)
            with self.subTest("the sixth move"):
                self.start()
                # As on one monitor: a move may come at the standing pointer
                # as the window appears; once that is handled, one more there
                # makes sure exactly one has counted.
                self.assertTrue(folder.stays_open_after(self.saver, self.window, show.arrow_key),
                                "the saver ended at its start")
                px, py = rig.mouse_location()
                rig.post(self.window, rig.WM_MOUSEMOVE, 0, (py << 16) | px)
                positions = [(x + 100 + 40 * step, y + 120 + 30 * step) for step in range(5)]
                for mx, my in positions[:4]:
                    rig.move_mouse(mx, my)
                    time.sleep(0.15)  # one X event at a time, so Wine merges none
                self.assertTrue(folder.stays_open_after(self.saver, self.window, show.arrow_key),
                                "five moves ended the saver")
                self.assertTrue(rig.screensaver_running())
                rig.move_mouse(*positions[4])
                self.assert_ends("the sixth move")


class SecondRightOfPrimary(TwoMonitorCases, unittest.TestCase):
    side = "right"


class SecondLeftOfPrimary(TwoMonitorCases, unittest.TestCase):
    side = "left"


if __name__ == "__main__":
    unittest.main()
