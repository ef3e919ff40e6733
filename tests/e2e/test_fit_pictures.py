"""Shrinking large pictures, read back from screenshots of the full-screen
show with the bundled plug-in: a 4000 x 3000 photo at Fit 50 shows as the
4:3 picture within half of the smaller monitor, on one monitor and on two of
different sizes, matching ImageMagick's Lanczos shrink in linear light; Fit
100 leaves a smaller picture as it is; Fit 0 and a file without the element
show a large picture centred and cropped as ever, pixel for pixel; and a
200-megapixel photo at Fit 100 fits the screen while the run's peak memory
stays at the plug-in's bitmap and what the shrunk slots need."""
import os
import shutil
import subprocess
import tempfile
import unittest

import monitors
import rig
import saver_run
import settings_file
from test_slideshow_screen import lit_box

PICTURES = os.path.join(rig.BUILD, "e2e-pictures")
SCREENSHOTS = os.path.join(rig.BUILD, "e2e-screenshots")
PHOTO_SIZE = (4000, 3000)
HUGE_SIZE = (16384, 12208)  # 200 megapixels, the largest the bundled plug-in takes
# The mean difference from ImageMagick's shrink that still counts as the same
# picture: a different filter of the same kind, not a different picture.
MOST_MEAN_DIFFERENCE = 4.0


def magick(*args):
    subprocess.run(["/usr/bin/convert", *args], check=True, timeout=300)


def photo():
    """A photo-like 4000 x 3000 PNG (a softened plasma fractal, lifted off
    black so that its edges show on the black canvas), made once per build."""
    path = os.path.join(PICTURES, "photo_4000x3000.png")
    if not os.path.exists(path):
        os.makedirs(PICTURES, exist_ok=True)
        magick("-size", "%dx%d" % PHOTO_SIZE, "-seed", "12", "plasma:fractal", "-blur", "0x1", "+level", "8%,100%",
               "PNG24:" + path + ".tmp")
        os.rename(path + ".tmp", path)
    return path


def reference(path, folder, size=None, crop=None):
    """ImageMagick's reading of the picture as RGB rows from the top: shrunk
    to `size` with Lanczos in linear light, or cut to `crop` (x, y, w, h)."""
    out = os.path.join(folder, "reference.ppm")
    if size:
        magick(path, "-colorspace", "RGB", "-filter", "Lanczos", "-resize", "%dx%d!" % size, "-colorspace", "sRGB",
               "-depth", "8", out)
    elif crop:
        magick(path, "-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage", "-depth", "8", out)
    else:
        magick(path, "-depth", "8", out)
    return rig.read_ppm(out)


def region(shot, box):
    left, top, right, bottom = box
    width = right - left + 1
    return b"".join(shot.pixels[(y * shot.width + left) * 3:(y * shot.width + left + width) * 3]
                    for y in range(top, bottom + 1))


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def save_shot(shot, name, scratch):
    """Keeps a screenshot in the build's e2e-screenshots folder."""
    raw = os.path.join(scratch, "shot.rgb")
    with open(raw, "wb") as stream:
        stream.write(shot.pixels)
    os.makedirs(SCREENSHOTS, exist_ok=True)
    magick("-size", "%dx%d" % (shot.width, shot.height), "-depth", "8", "rgb:" + raw, os.path.join(SCREENSHOTS, name))


def peak_resident_kb(pid):
    with open("/proc/%d/status" % pid) as stream:
        for line in stream:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class FitShow:
    """A scratch picture folder holding the given picture files, the bundled
    plug-in, and a settings file naming both, with `fit` appended to its
    four lines (b"" for none)."""

    def __init__(self, pictures, fit):
        self.folder = tempfile.mkdtemp(prefix="mossfern-fit-")
        self.pictures = os.path.join(self.folder, "pictures")
        os.makedirs(self.pictures)
        for path in pictures:
            os.symlink(path, os.path.join(self.pictures, os.path.basename(path)))
        plugins = saver_run.plugin_folder(self.folder, saver_run.BUNDLED_PLUGIN)
        self.settings = settings_file.settings_bytes(plugin=rig.windows_path(plugins),
                                                     picture=rig.windows_path(self.pictures)) + fit
        settings_file.write_settings(self.settings)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        settings_file.remove_settings()


def fit_element(percent):
    return b"<Fit>%d</Fit>\r\n" % percent


class FitCases:
    """The cases that need only one monitor, or the two."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="mossfern-fit-ref-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def first_picture(self, run, done, timeout=90):
        """The first screenshot on which `done(shot)` holds, taken while the
        show's first picture is up; fails after `timeout` s."""
        found = []

        def look():
            shot = rig.Screenshot()
            if done(shot):
                found.append(shot)
                return True
            return not run.running()

        rig.wait_until(look, timeout, interval=0.2)
        self.assertTrue(found, "the picture never came as expected")
        return found[0]

    def shot_of_size(self, run, size):
        """The first screenshot whose lit part is one picture of `size`."""
        def whole(shot):
            box = lit_box(shot)
            return box is not None and (box[2] - box[0] + 1, box[3] - box[1] + 1) == size
        return self.first_picture(run, whole)

    def assert_shrunk_photo(self, size, name):
        path = photo()
        width, height, expected = reference(path, self.scratch, size=size)
        with FitShow([path], fit_element(50)), saver_run.FullScreenRun() as run:
            shot = self.shot_of_size(run, size)
            save_shot(shot, name, self.scratch)
            box = lit_box(shot)
            shown = region(shot, box)
            difference = mean_difference(shown, expected)
            print("%s: %dx%d, %.2f levels from ImageMagick on average" % (name, size[0], size[1], difference))
            self.assertLessEqual(difference, MOST_MEAN_DIFFERENCE, "%.2f levels from ImageMagick" % difference)
            self.assertEqual(run.close(), 0)
        return box


class OneMonitor(FitCases, unittest.TestCase):
    def test_a_photo_at_fifty_is_shrunk_to_half_the_screen_like_imagemagick(self):
        screen = rig.screen_size()
        self.assert_shrunk_photo((screen[0] // 2, screen[1] // 2), "fit_50_one_monitor.png")

    def test_a_hundred_leaves_a_smaller_picture_as_it_is(self):
        path = os.path.join(self.scratch, "small.png")
        magick("-size", "300x200", "-seed", "3", "plasma:fractal", "+level", "8%,100%", "PNG24:" + path)
        _, _, expected = reference(path, self.scratch)
        with FitShow([path], fit_element(100)), saver_run.FullScreenRun() as run:
            shot = self.shot_of_size(run, (300, 200))
            self.assertEqual(region(shot, lit_box(shot)), expected, "the picture was changed")
            self.assertEqual(run.close(), 0)

    def test_zero_and_no_element_show_a_large_picture_centred_and_cropped(self):
        width, height = rig.screen_size()
        picture_size = (width + 576, height + 432)
        path = os.path.join(self.scratch, "large.png")
        magick("-size", "%dx%d" % picture_size, "-seed", "5", "plasma:fractal", "+level", "8%,100%",
               "PNG24:" + path)
        crop = (picture_size[0] // 2 - width // 2, picture_size[1] // 2 - height // 2, width, height)
        _, _, expected = reference(path, self.scratch, crop=crop)
        for fit in (b"", fit_element(0)):
            with self.subTest(fit=fit), FitShow([path], fit) as show, saver_run.FullScreenRun() as run:
                self.first_picture(run, lambda shot: shot.pixels == expected)
                self.assertEqual(run.close(), 0)
                # The saver's write-back: the file as it was, byte for byte.
                self.assertEqual(settings_file.read_settings(), show.settings)

    def test_two_hundred_megapixels_fit_and_the_peak_stays_at_the_bitmap(self):
        width, height = rig.screen_size()
        path = os.path.join(PICTURES, "huge_16384x12208.jpg")
        if not os.path.exists(path):
            make_huge_jpeg(path)
        small = os.path.join(self.scratch, "small.png")
        magick("-size", "64x48", "xc:#406080", "PNG24:" + small)
        # The same show with a small picture gives the run's own memory.
        with FitShow([small], fit_element(100)), saver_run.FullScreenRun() as run:
            self.shot_of_size(run, (64, 48))
            base_kb = peak_resident_kb(run.program.process.pid)
            self.assertEqual(run.close(), 0)
        fit = (width, round(HUGE_SIZE[1] * width / HUGE_SIZE[0]))
        with FitShow([path], fit_element(100)), saver_run.FullScreenRun() as run:
            shot = self.shot_of_size(run, fit)
            peak_kb = peak_resident_kb(run.program.process.pid)
            self.assertEqual(run.close(), 0)
        left, top, _, _ = lit_box(shot)
        # The photo is a ramp: red across, green down (from the top), blue
        # fixed; shrunk, each point keeps its level.
        for fx, fy in ((0.1, 0.1), (0.5, 0.5), (0.9, 0.3), (0.3, 0.9)):
            x, y = int(fx * fit[0]), int(fy * fit[1])
            expected = (ramp(fx), ramp(fy), 128)
            for got, want in zip(shot.pixel(left + x, top + y), expected):
                self.assertLessEqual(abs(got - want), 4, "at %.1f, %.1f: %s, not %s" % (
                    fx, fy, shot.pixel(left + x, top + y), expected))
        # The plug-in's 24-bit bitmap must be held while it is shrunk; no
        # full-size 32-bit copy (800 MB) may come beside it, and the three
        # shrunk slots need a few megabytes.
        bitmap_kb = HUGE_SIZE[0] * 3 * HUGE_SIZE[1] // 1024
        slots_kb = 3 * fit[0] * fit[1] * 4 // 1024
        file_kb = os.path.getsize(path) // 1024
        allowed_kb = bitmap_kb + slots_kb + file_kb + 64 * 1024
        print("peak resident: %d MB over the run's own %d MB (bitmap %d MB)" % (
            (peak_kb - base_kb) // 1024, base_kb // 1024, bitmap_kb // 1024))
        self.assertLessEqual(peak_kb - base_kb, allowed_kb, "peak %d MB over the run's own" % (
            (peak_kb - base_kb) // 1024))


def ramp(fraction):
    return int(fraction * 255 + 0.5)


def make_huge_jpeg(path):
    """A 200-megapixel JPEG through cjpeg (ImageMagick's policy refuses such
    sides): red rises across, green down, blue stays 128."""
    width, height = HUGE_SIZE
    os.makedirs(os.path.dirname(path), exist_ok=True)
    red = bytes(ramp(x / width) for x in range(width))
    with open(path + ".tmp", "wb") as out:
        encoder = subprocess.Popen(["cjpeg", "-quality", "90"], stdin=subprocess.PIPE, stdout=out)
        encoder.stdin.write(b"P6\n%d %d\n255\n" % (width, height))
        row = bytearray(width * 3)
        row[0::3] = red
        row[2::3] = b"\x80" * width
        for y in range(height):
            row[1::3] = bytes((ramp(y / height),)) * width
            encoder.stdin.write(row)
        encoder.stdin.close()
        if encoder.wait(timeout=600) != 0:
            raise RuntimeError("cjpeg failed")
    os.rename(path + ".tmp", path)


PRIMARY = (1024, 768)
SECOND = (800, 600)


class TwoMonitorsOfDifferentSizes(FitCases, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = monitors.TwoMonitors(PRIMARY, SECOND, "right")
        cls.display.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def test_a_photo_at_fifty_is_shrunk_to_half_the_smaller_monitor(self):
        left, top, right, bottom = self.assert_shrunk_photo((SECOND[0] // 2, SECOND[1] // 2),
                                                            "fit_50_two_monitors.png")
        on = [m for m in self.display.monitors
              if left >= m[0] and top >= m[1] and right < m[0] + m[2] and bottom < m[1] + m[3]]
        self.assertEqual(len(on), 1, "the picture is not within one monitor")


if __name__ == "__main__":
    unittest.main()
