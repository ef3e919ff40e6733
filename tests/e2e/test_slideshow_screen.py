"""What a full-screen show puts on screen, read back from screenshots: solid
test pictures of known sizes appear unscaled, a smaller one wholly on screen,
a larger one centred and cropped, earlier pictures stay visible around later
ones, and pictures are upright."""
import unittest

import rig
import show


def bounding_box(shot, rgb):
    """(left, top, right, bottom) of the pixels of colour `rgb`, inclusive;
    None when there are none."""
    target = bytes(rgb)
    pixels = shot.pixels
    left = top = right = bottom = None
    row_bytes = shot.width * 3
    for y in range(shot.height):
        row = pixels[y * row_bytes:(y + 1) * row_bytes]
        first = row.find(target)
        while first >= 0 and first % 3 != 0:
            first = row.find(target, first + 1)
        if first < 0:
            continue
        last = row.rfind(target)
        while last >= 0 and last % 3 != 0:
            last = row.rfind(target, 0, last + 2)
        x0, x1 = first // 3, last // 3
        left = x0 if left is None else min(left, x0)
        right = x1 if right is None else max(right, x1)
        top = y if top is None else top
        bottom = y
    return None if top is None else (left, top, right, bottom)


def lit_box(shot):
    """(left, top, right, bottom), inclusive, of the pixels that are not
    black; None when all are."""
    left = top = right = bottom = None
    row_bytes = shot.width * 3
    for y in range(shot.height):
        row = shot.pixels[y * row_bytes:(y + 1) * row_bytes].rstrip(b"\0")
        if not row:
            continue
        x0, x1 = (len(row) - len(row.lstrip(b"\0"))) // 3, (len(row) - 1) // 3
        left = x0 if left is None else min(left, x0)
        right = x1 if right is None else max(right, x1)
        top = y if top is None else top
        bottom = y
    return None if top is None else (left, top, right, bottom)


def uniform(shot, box, rgb):
    """Whether every pixel of `box` has colour `rgb`."""
    left, top, right, bottom = box
    expected = bytes(rgb) * (right - left + 1)
    for y in range(top, bottom + 1):
        start = (y * shot.width + left) * 3
        if shot.pixels[start:start + len(expected)] != expected:
            return False
    return True


def rgb_of(value):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255)


class TestSlideshowScreen(unittest.TestCase):
    def shot_after(self, folder, decodes):
        """A screenshot taken once `decodes` decodes are logged and before the
        show steps again."""
        for _ in range(5):
            self.assertGreaterEqual(len(folder.wait_decodes(decodes, 20)), decodes, "the show did not step")
            rig.wait_until(lambda: False, 0.3)  # let the step reach the screen
            shot = rig.Screenshot()
            if len(folder.decodes()) == decodes:
                return shot
            decodes = len(folder.decodes())
        self.fail("the show stepped during every screenshot")

    def test_sizes_appear_unscaled_and_placed(self):
        width, height = rig.screen_size()
        sizes = {
            "small": (300, 200, 0xFF0000),
            "wide": (width + 176, 300, 0x00FF00),
            "tall": (300, height + 132, 0x0000FF),
            "exact": (width, height, 0xFFFF00),
        }
        with show.Show() as folder:
            for name, (w, h, rgb) in sizes.items():
                folder.add_picture(name, w, h, rgb)
            with rig.saver("/s") as saver:
                self.assertTrue(rig.wait_window(name="WindowsScreenSaverClass"))
                # The current picture after each step: the first step's first
                # decode, then the second decode, then each later step's one.
                shown = []
                for step, total in enumerate((3, 4, 5, 6)):
                    if step > 0:
                        rig.key("Right")
                    shot = self.shot_after(folder, total)
                    decodes = folder.decodes()
                    current = decodes[0] if step == 0 else decodes[1] if step == 1 else decodes[total - 2]
                    shown.append(current)
                    w, h, rgb = sizes[current]
                    box = bounding_box(shot, rgb_of(rgb))
                    self.assertIsNotNone(box, "%s not on screen" % current)
                    self.assertTrue(uniform(shot, box, rgb_of(rgb)), "%s is not whole and on top" % current)
                    left, top, right, bottom = box
                    shown_w, shown_h = right - left + 1, bottom - top + 1
                    # Unscaled: the visible part is the picture itself, cut
                    # only by the screen's edges.
                    self.assertEqual(shown_w, min(w, width), current)
                    self.assertEqual(shown_h, min(h, height), current)
                self.assertEqual(sorted(shown), sorted(sizes), "each picture once")
                rig.key("x")
                self.assertEqual(saver.wait(15), 0)

    def test_earlier_pictures_stay_visible(self):
        colours = [0xFF0000, 0x00FF00, 0x0000FF]
        with show.Show() as folder:
            for i, rgb in enumerate(colours):
                folder.add_picture("c%d" % i, 120, 90, rgb)
            with rig.saver("/s") as saver:
                self.assertTrue(rig.wait_window(name="WindowsScreenSaverClass"))
                self.shot_after(folder, 3)
                rig.key("Right")
                self.shot_after(folder, 4)
                rig.key("Right")
                shot = self.shot_after(folder, 5)
                for rgb in colours:
                    self.assertIsNotNone(bounding_box(shot, rgb_of(rgb)), "%06X gone from the collage" % rgb)
                rig.key("x")
                self.assertEqual(saver.wait(15), 0)

    def test_pictures_are_upright_and_centred(self):
        # A 2-cell-high checkerboard wider than the screen. The plug-in's
        # row 0 is the first row in memory, the bottom line of the bottom-up
        # bitmap; pixel (x, row) shows the second colour when
        # x / cell + row / cell is odd.
        width, height = rig.screen_size()
        picture_w, picture_h, cell = width + 200, 160, 80
        first, second = 0xC03020, 0x20C040
        sidecar = "width=%d\nheight=%d\ncolor=%06X\ncolor2=%06X\ncell=%d\n" % (
            picture_w, picture_h, first, second, cell)
        with show.Show(sidecar, content=False) as folder:
            folder.add_picture("board", 1, 1, 0)
            with rig.saver("/s") as saver:
                self.assertTrue(rig.wait_window(name="WindowsScreenSaverClass"))
                shot = self.shot_after(folder, 3)
                top = next((y for y in range(height) if shot.pixel(0, y) != (0, 0, 0)), None)
                self.assertIsNotNone(top, "nothing on screen")
                x_offset = width // 2 - picture_w // 2
                for sy in range(top, top + picture_h, 7):
                    for sx in range(0, width, 13):
                        x = sx - x_offset
                        row = picture_h - 1 - (sy - top)
                        expected = second if (x // cell + row // cell) % 2 else first
                        self.assertEqual(shot.pixel(sx, sy), rgb_of(expected), "at %d, %d" % (sx, sy))
                rig.key("x")
                self.assertEqual(saver.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
