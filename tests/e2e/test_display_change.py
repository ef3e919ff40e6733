"""A full-screen show that follows the screens, on Xorg's dummy driver with
two outputs, the second left of the primary (where Windows' coordinates are
negative), changed under xrandr while the saver runs: the primary grows from
1024 x 768 to 1280 x 1024 and back, the second monitor is turned off and on,
and a saver started on one monitor gets a second. After each change the
saver's window is the new virtual screen and no desktop shows on any
monitor within 2 s, what the collage showed stays where it lay, and the
show steps on, onto every monitor. Nothing tells the saver of a change:
Wine sends no WM_DISPLAYCHANGE, and the saver sees the change by itself."""
import subprocess
import time
import unittest

import monitors
import rig
import show
from test_slideshow_screen import bounding_box, rgb_of, uniform

PRIMARY = (1024, 768)
SECOND = (800, 600)
GROWN = (1280, 1024)

# The desktop's colour, which no picture has (nor any byte 0x80 of it).
DESKTOP = (128, 128, 128)
# How soon after a change the desktop must be covered.
COVERED_WITHIN = 2.0

# Solid pictures of distinct colours, smaller than either monitor, so each
# shows whole; as many as the test steps, so no picture comes twice.
SIZES = ((200, 150), (320, 240), (150, 300), (400, 120))
PICTURES = {"p%02d" % i: SIZES[i % len(SIZES)] + ((40 + 5 * i) << 16 | (250 - 5 * i) << 8 | (21 + 3 * i),)
            for i in range(40)}


def xrandr(*args):
    subprocess.run(["xrandr", *args], check=True, timeout=30, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def mode(output, size):
    """The name of a mode of exactly `size` on `output`, added when it is
    new, with the timings tools/test-rig gives its modes."""
    width, height = size
    name = "mossfern%dx%d" % size
    subprocess.run(["xrandr", "--newmode", name, "60", str(width), str(width + 48), str(width + 152),
                    str(width + 304), str(height), str(height + 3), str(height + 7), str(height + 30),
                    "-hsync", "+vsync"], timeout=30, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xrandr", "--addmode", output, name], timeout=30, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return name


def set_primary(size):
    xrandr("--output", "DUMMY0", "--mode", mode("DUMMY0", size), "--primary")


def second_on():
    xrandr("--output", "DUMMY1", "--mode", mode("DUMMY1", SECOND), "--left-of", "DUMMY0")


def second_off():
    xrandr("--output", "DUMMY1", "--off")


def desktop_shows(shot, rects):
    """Whether the desktop's colour shows anywhere on the X rectangles."""
    grey = bytes(DESKTOP)
    for x, y, width, height in rects:
        for row in range(y, min(y + height, shot.height)):
            start = (row * shot.width + x) * 3
            if grey in shot.pixels[start:start + width * 3]:
                return True
    return False


def inside(box, rect):
    left, top, right, bottom = box
    x, y, width, height = rect
    return left >= x and top >= y and right < x + width and bottom < y + height


class DisplayChanges(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.display = monitors.TwoMonitors(PRIMARY, SECOND, "left")
        cls.display.__enter__()
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP], check=True, timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def setUp(self):
        # Each test begins on the rig's two monitors.
        set_primary(PRIMARY)
        second_on()
        self.assertTrue(rig.wait_until(lambda: len(monitors.x_monitors()) == 2, 10))
        self.folder = show.Show()
        self.addCleanup(self.folder.__exit__, None, None, None)
        for name, (width, height, rgb) in PICTURES.items():
            self.folder.add_picture(name, width, height, rgb)

    def start(self):
        """Starts the full-screen saver and waits for its first step; the
        pointer stands on the primary monitor, where every layout keeps it."""
        primary = monitors.x_monitors()[0]
        rig.move_mouse(primary[0] + 20, primary[1] + 20)
        self.saver = rig.saver("/s")
        self.addCleanup(self.saver.close)
        self.window = rig.wait_saver_window(self.saver)
        self.assertTrue(self.window, "no full-screen window appeared")
        self.assertGreaterEqual(len(self.folder.wait_decodes(3, 30)), 3, "the show did not start")

    def change(self, act, what):
        """Makes a change of the screens and waits until the saver covers the
        new desktop: its window is the new virtual screen and no monitor shows
        the desktop. Returns the screenshot that showed it covered and the
        seconds from the change to that screenshot's end."""
        before = self.display_state()
        act()
        changed = time.time()
        self.assertTrue(rig.wait_until(lambda: self.display_state() != before, 10), "%s: xrandr changed nothing" % what)
        last = None
        while True:
            rects = monitors.x_monitors()
            expected = monitors.virtual_screen(rects)
            info = rig.WindowInfo(self.window)
            shot = rig.Screenshot()
            elapsed = time.time() - changed
            last = (info.rect if info.exists else None, desktop_shows(shot, rects))
            if last == (expected, False):
                break
            if elapsed > COVERED_WITHIN:
                self.fail("%s: not covered %.2f s after the change (window %s, virtual screen %s, desktop %s)" % (
                    what, elapsed, last[0], expected, "shows" if last[1] else "hidden"))
        print("%s: covered %.2f s after the change" % (what, elapsed), flush=True)
        self.assertTrue(self.saver.running(), "%s ended the saver" % what)
        return shot, elapsed

    @staticmethod
    def display_state():
        return tuple(monitors.x_monitors())

    def step(self, what):
        """Steps the show with a key; the screenshot of the step's picture
        and that picture's name. The show steps by itself too, so the
        screenshot is one that no later step overtook."""
        decodes = len(self.folder.decodes())
        rig.key("Right")
        decodes += 1
        for _ in range(5):
            self.assertGreaterEqual(len(self.folder.wait_decodes(decodes, 20)), decodes, "%s: the show stopped" % what)
            rig.wait_until(lambda: False, 0.3)  # let the step reach the screen
            shot = rig.Screenshot()
            decoded = self.folder.decodes()
            if len(decoded) == decodes:
                # The first step decodes its picture and both neighbours;
                # each later one the picture after the one it shows.
                return shot, decoded[1] if decodes == 4 else decoded[decodes - 2]
            decodes = len(decoded)
        self.fail("%s: the show stepped during every screenshot" % what)

    def assert_steps_on(self, what, rects=None):
        """A key steps the show on, and the new picture lies whole, unscaled
        and on top, on one monitor. Returns that monitor's index and the
        picture's box on screen."""
        rects = rects or monitors.x_monitors()
        shot, current = self.step(what)
        width, height, rgb = PICTURES[current]
        box = bounding_box(shot, rgb_of(rgb))
        self.assertIsNotNone(box, "%s: %s not on screen" % (what, current))
        self.assertTrue(uniform(shot, box, rgb_of(rgb)), "%s: %s is not whole and on top" % (what, current))
        left, top, right, bottom = box
        self.assertEqual((right - left + 1, bottom - top + 1), (width, height), "%s: %s" % (what, current))
        on = [index for index, rect in enumerate(rects) if inside(box, rect)]
        self.assertEqual(len(on), 1, "%s: %s at %s is on no monitor" % (what, current, box))
        return on[0], box

    def assert_collage_stays(self, what, act, kept_rect):
        """Makes the change and checks that what the collage showed on
        `kept_rect` (an X rectangle both layouts show) is still there, but
        where a picture shown since then lies over it."""
        stepped = len(self.folder.decodes())
        before = rig.Screenshot()
        after, elapsed = self.change(act, what)
        # The pictures the show may have shown since the first screenshot:
        # the one the last step decoded, and those decoded after it.
        since = {bytes(rgb_of(PICTURES[name][2])) for name in self.folder.decodes()[max(stepped - 1, 0):]}
        x, y, width, height = kept_rect
        for row in range(y, y + height):
            start = (row * before.width + x) * 3
            end = (row * after.width + x) * 3
            old = before.pixels[start:start + width * 3]
            new = after.pixels[end:end + width * 3]
            if old == new:
                continue
            for column in range(0, width * 3, 3):
                if old[column:column + 3] != new[column:column + 3]:
                    self.assertIn(new[column:column + 3], since, "%s: the collage changed at %d, %d" % (
                        what, x + column // 3, row))
        return elapsed

    def test_primary_grows_and_shrinks_back(self):
        self.start()
        for _ in range(4):
            self.assert_steps_on("before the change")
        primary, second = monitors.x_monitors()
        # The primary keeps its corner on the virtual screen, and the second
        # its place left of it: what both showed stays.
        self.assert_collage_stays("growing the primary", lambda: set_primary(GROWN),
                                  (primary[0], primary[1], PRIMARY[0], PRIMARY[1]))
        grown = monitors.x_monitors()
        self.assertEqual(grown[0][2:], GROWN)
        self.assertEqual(grown[1], second)
        # Pictures land anywhere on the grown primary, some beyond its old
        # edges: about one step in four, so 40 steps miss with odds of 1 in
        # 100,000.
        x, y = grown[0][:2]
        for _ in range(40):
            monitor, (left, top, right, bottom) = self.assert_steps_on("on the grown primary")
            if monitor == 0 and (right >= x + PRIMARY[0] or bottom >= y + PRIMARY[1]):
                break
        else:
            self.fail("no picture reached the grown part of the primary")
        self.assert_collage_stays("shrinking the primary back", lambda: set_primary(PRIMARY),
                                  (primary[0], primary[1], PRIMARY[0], PRIMARY[1]))
        self.assertEqual(monitors.x_monitors(), [primary, second])
        self.assert_pictures_reach_both("after shrinking back", [primary, second])
        rig.key("x")
        self.assertTrue(rig.closes(self.saver, self.window), "a key did not end the saver")

    def test_second_monitor_off_and_on(self):
        self.start()
        primary_before = monitors.x_monitors()[0]
        self.change(second_off, "turning the second monitor off")
        rects = monitors.x_monitors()
        self.assertEqual(len(rects), 1)
        self.assertEqual(rig.WindowInfo(self.window).rect, (0, 0) + PRIMARY)
        self.assert_steps_on("on the primary alone")
        self.change(second_on, "turning the second monitor on")
        rects = monitors.x_monitors()
        self.assertEqual(rects[0], primary_before)
        self.assertEqual(rig.WindowInfo(self.window).rect, (-SECOND[0], 0, PRIMARY[0] + SECOND[0], PRIMARY[1]))
        self.assert_pictures_reach_both("after turning it on", rects)

    def test_saver_started_on_one_monitor_gets_a_second(self):
        second_off()
        self.assertTrue(rig.wait_until(lambda: len(monitors.x_monitors()) == 1, 10))
        self.assertTrue(rig.wait_until(lambda: rig.driver("monitors").get("count") == "1", 10),
                        "Wine still sees two monitors")
        self.start()
        self.assertEqual(rig.WindowInfo(self.window).rect, (0, 0) + PRIMARY)
        self.assert_steps_on("on one monitor")
        self.change(second_on, "plugging in a second monitor")
        self.assert_pictures_reach_both("on the second monitor plugged in", monitors.x_monitors())

    def assert_pictures_reach_both(self, what, rects):
        """Steps until pictures have landed on both monitors; each step picks
        one with even odds, so 24 steps miss one with odds of 1 in 2^23."""
        hit = set()
        for _ in range(24):
            hit.add(self.assert_steps_on(what, rects)[0])
            if hit == {0, 1}:
                break
        self.assertEqual(hit, {0, 1}, "%s: pictures reached only one monitor" % what)
        self.assertTrue(self.saver.running())


if __name__ == "__main__":
    unittest.main()
