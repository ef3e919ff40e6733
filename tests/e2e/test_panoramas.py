"""Panoramas and other long pictures in the full-screen show, read back from
screenshots: a phone's 20000 x 2000 JPEG, a 65535 x 600 JPEG (as wide as
the format goes) and a 40000 x 4000 PNG each show with Fit off as their
centred crop, pixel for pixel, and with Fit 90 shrunk to 90 % of the screen's
width within 4 levels of a shrink in linear light worked out here; a
70000-wide PNG is refused and the show goes on with the picture beside it.

Every picture's colour depends on its column alone, so the crop's reference
is its columns and the shrink's reference is each shown column's share of
the picture's columns, averaged in linear light."""
import math
import os
import shutil
import subprocess
import tempfile
import unittest

import picture_files
import rig
import saver_run
from test_fit_pictures import FitCases, FitShow, fit_element, region
from test_slideshow_screen import lit_box

PICTURES = os.path.join(rig.BUILD, "e2e-pictures")
MOST_MEAN_DIFFERENCE = 4.0


def to_linear(level):
    c = level / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_level(linear):
    c = linear * 12.92 if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return min(255, max(0, round(c * 255)))


def wave(x, period, low=48, high=208):
    return round(low + (high - low) * (0.5 + 0.5 * math.sin(2 * math.pi * x / period)))


class Panorama:
    """A picture file made once per build, and the RGB of each of its columns
    as meant (`columns`) and as an exact decoder shows it (`shown`)."""

    def __init__(self, name, width, height, make, columns, shown=None):
        self.path = os.path.join(PICTURES, name)
        self.width = width
        self.height = height
        self.columns = columns
        self._shown = shown
        if not os.path.exists(self.path):
            os.makedirs(PICTURES, exist_ok=True)
            make(self.path + ".tmp", self)
            os.rename(self.path + ".tmp", self.path)

    def shown(self):
        return self._shown(self) if self._shown else self.columns


def rgb_row(columns):
    return b"".join(bytes(rgb) for rgb in columns)


def make_png(path, picture):
    picture_files.png_columns_file(path, picture.width, picture.height, rgb_row(picture.columns))


def make_grey_jpeg(path, picture):
    with open(path, "wb") as stream:
        stream.write(picture_files.jpeg_grey_blocks(picture.width, picture.height,
                                                    lambda column, row: picture.columns[8 * column][0]))


def make_cjpeg(path, picture):
    """Through libjpeg's own encoder, at full chroma and quality 95."""
    row = rgb_row(picture.columns)
    with open(path, "wb") as out:
        encoder = subprocess.Popen(["cjpeg", "-quality", "95", "-sample", "1x1"], stdin=subprocess.PIPE, stdout=out)
        encoder.stdin.write(b"P6\n%d %d\n255\n" % (picture.width, picture.height))
        for _ in range(picture.height):
            encoder.stdin.write(row)
        encoder.stdin.close()
        if encoder.wait(timeout=600) != 0:
            raise RuntimeError("cjpeg failed")


def djpeg_columns(picture):
    """libjpeg's own decoder's reading of the middle row."""
    ppm = subprocess.run(["djpeg", "-pnm", picture.path], check=True, capture_output=True, timeout=300).stdout
    header, rest = ppm.split(b"\n", 1)
    size, rest = rest.split(b"\n", 1)
    _, pixels = rest.split(b"\n", 1)
    width, height = map(int, size.split())
    start = (height // 2) * width * 3
    row = pixels[start:start + width * 3]
    return [tuple(row[3 * x:3 * x + 3]) for x in range(width)]


def panoramas():
    phone = Panorama("panorama_20000x2000.jpg", 20000, 2000, make_cjpeg,
                     [(40 + 200 * x // 19999, wave(x, 1500), 128) for x in range(20000)], djpeg_columns)
    widest = Panorama("panorama_65535x600.jpg", 65535, 600, make_grey_jpeg,
                      [(level,) * 3 for level in (wave(x // 8 * 8, 3000) for x in range(65535))])
    # Its middle third alternates column by column between two greens, which
    # a shrink in linear light takes to 176 and one in stored levels to 140.
    long_png = Panorama("panorama_40000x4000.png", 40000, 4000, make_png,
                        [(40 + 200 * x // 39999, (40, 240)[x % 2] if 13333 <= x < 26666 else wave(x, 2000), 128)
                         for x in range(40000)])
    return phone, widest, long_png


def expected_crop(picture, screen):
    """The centred crop's rows as the screen shows them: each is the same."""
    width = min(picture.width, screen[0])
    height = min(picture.height, screen[1])
    first = picture.width // 2 - screen[0] // 2 if picture.width > screen[0] else 0
    return width, height, rgb_row(picture.shown()[first:first + width]) * height


def fit_size(picture, screen, percent):
    limit = (screen[0] * percent // 100, screen[1] * percent // 100)
    scale = min(limit[0] / picture.width, limit[1] / picture.height)
    return max(1, round(picture.width * scale)), max(1, round(picture.height * scale))


def expected_shrink(picture, size):
    """Each shown column's share of the meant columns, averaged in linear
    light: an area shrink, the kind every good filter comes near."""
    step = picture.width / size[0]
    row = []
    for column in range(size[0]):
        first = int(column * step)
        end = max(first + 1, int((column + 1) * step))
        share = picture.columns[first:end]
        row.append(tuple(to_level(sum(to_linear(rgb[c]) for rgb in share) / len(share)) for c in range(3)))
    return rgb_row(row) * size[1]


class Panoramas(FitCases, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = panoramas()

    def test_fit_off_shows_the_centred_crop_exactly(self):
        screen = rig.screen_size()
        for picture in self.pictures:
            width, height, expected = expected_crop(picture, screen)
            with self.subTest(picture=os.path.basename(picture.path)), FitShow([picture.path], b""), \
                    saver_run.FullScreenRun() as run:
                shot = self.shot_of_size(run, (width, height))
                shown = region(shot, lit_box(shot))
                differences = [abs(a - b) for a, b in zip(shown, expected)]
                # The JPEG through cjpeg is compared with djpeg's reading,
                # which its SIMD code may leave a level away.
                most = 0 if picture.path.endswith(".png") or "65535" in picture.path else 2
                self.assertLessEqual(max(differences), most, "the crop is not the picture's middle")
                self.assertEqual(run.close(), 0)

    def test_fit_ninety_shrinks_them_like_any_other_picture(self):
        screen = rig.screen_size()
        for picture in self.pictures:
            size = fit_size(picture, screen, 90)
            expected = expected_shrink(picture, size)
            with self.subTest(picture=os.path.basename(picture.path)), FitShow([picture.path], fit_element(90)), \
                    saver_run.FullScreenRun() as run:
                shot = self.shot_of_size(run, size)
                shown = region(shot, lit_box(shot))
                difference = sum(abs(a - b) for a, b in zip(shown, expected)) / len(expected)
                print("%s at Fit 90: %dx%d, %.2f levels from the linear-light shrink" % (
                    os.path.basename(picture.path), size[0], size[1], difference))
                self.assertLessEqual(difference, MOST_MEAN_DIFFERENCE)
                self.assertEqual(run.close(), 0)

    def test_a_picture_wider_than_any_format_side_is_refused_and_the_show_goes_on(self):
        scratch = tempfile.mkdtemp(prefix="mossfern-panorama-")
        self.addCleanup(shutil.rmtree, scratch, True)
        too_wide = os.path.join(scratch, "a_too_wide_70000x4.png")
        picture_files.png_columns_file(too_wide, 70000, 4, b"\x80\x40\x20" * 70000)
        good = os.path.join(scratch, "b_good.png")
        with open(good, "wb") as stream:
            stream.write(picture_files.png(120, 90, (30, 160, 90)))
        with FitShow([too_wide, good], b""), saver_run.FullScreenRun() as run:
            shot = self.shot_of_size(run, (120, 90))
            self.assertEqual(shot.pixel(*lit_box(shot)[:2]), (30, 160, 90))
            run.step(4)
            self.assertTrue(run.running())
            self.assertEqual(run.close(), 0)


if __name__ == "__main__":
    unittest.main()
