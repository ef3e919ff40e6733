"""Pictures with transparency, read back from screenshots of the full-screen
show: a PNG with a transparent hole and a half-transparent band lands over a
known earlier picture, the hole showing that picture and the band mixing the
two; a 32-bit bitmap whose alpha is 0 everywhere (as many plug-ins hand
over) stays opaque, and one of half alpha from the test plug-in mixes with
the black canvas."""
import os
import shutil
import subprocess
import tempfile
import unittest

import picture_files
import rig
import saver_run
import settings_file
import show
from test_slideshow_screen import bounding_box, lit_box, rgb_of, uniform

BACKGROUND = (90, 140, 200)
FRAME = (255, 0, 0)
HOLE = (0, 255, 0)  # the colour the file keeps under alpha 0
BAND = (255, 255, 0)
BAND_ALPHA = 128
LOGO = (300, 200)
HOLE_RECT = (40, 40, 140, 140)  # left, top, right, bottom (exclusive), from the top
BAND_ROWS = (150, 170)


def logo_pixel(x, y):
    if HOLE_RECT[0] <= x < HOLE_RECT[2] and HOLE_RECT[1] <= y < HOLE_RECT[3]:
        return HOLE + (0,)
    if BAND_ROWS[0] <= y < BAND_ROWS[1]:
        return BAND + (BAND_ALPHA,)
    return FRAME + (255,)


def mixed(source, destination, alpha):
    """Straight alpha over an opaque destination, exactly."""
    return tuple(s * alpha / 255 + d * (255 - alpha) / 255 for s, d in zip(source, destination))


def near(got, want, levels):
    return all(abs(g - w) <= levels for g, w in zip(got, want))


class TestTransparentPictures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mossfern-alpha-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.addCleanup(settings_file.remove_settings)

    def test_a_png_with_a_hole_and_a_band_lands_over_the_earlier_picture(self):
        pictures = os.path.join(self.folder, "pictures")
        os.makedirs(pictures)
        width, height = rig.screen_size()
        # The earlier picture is larger than the screen, so wherever it
        # lands it covers all of it.
        subprocess.run(["/usr/bin/convert", "-size", "%dx%d" % (width + 100, height + 100),
                        "xc:rgb(%d,%d,%d)" % BACKGROUND, "PNG24:" + os.path.join(pictures, "earlier.png")],
                       check=True, timeout=60)
        with open(os.path.join(pictures, "logo.png"), "wb") as stream:
            stream.write(picture_files.png_rgba_pattern(*LOGO, logo_pixel))
        plugins = saver_run.plugin_folder(self.folder, saver_run.BUNDLED_PLUGIN)
        settings_file.write_settings(settings_file.settings_bytes(plugin=rig.windows_path(plugins),
                                                                 picture=rig.windows_path(pictures)))
        found = []

        def logo_over_earlier():
            # The two pictures take turns; the one that counts is the logo
            # drawn after the earlier picture, which then shows all round it.
            shot = rig.Screenshot()
            box = bounding_box(shot, FRAME)
            if box and (box[2] - box[0] + 1, box[3] - box[1] + 1) == LOGO and shot.pixel(
                    box[0] - 1 if box[0] > 0 else box[2] + 1, box[1]) == BACKGROUND:
                found.append((shot, box))
                return True
            return False

        with saver_run.FullScreenRun() as run:
            self.assertTrue(rig.wait_until(logo_over_earlier, 90, interval=0.2),
                            "the logo never showed over the earlier picture")
            shot, (left, top, _, _) = found[0]
            self.assertEqual(run.close(), 0)
        for y in range(LOGO[1]):
            for x in range(LOGO[0]):
                rgba = logo_pixel(x, y)
                want = mixed(rgba[:3], BACKGROUND, rgba[3])
                got = shot.pixel(left + x, top + y)
                # The hole: the earlier picture, to the level the blend
                # rounds to; the band: the two mixed within 2 levels.
                levels = 1 if rgba[3] == 0 else 2 if rgba[3] < 255 else 0
                if not near(got, want, levels):
                    self.fail("at %d, %d of the logo: %s, not %s" % (x, y, got, tuple(round(v) for v in want)))

    def shown_colour(self, sidecar, size):
        """The colour the test plug-in's one picture shows with, over the
        black canvas, and whether it covers its whole rectangle."""
        with show.Show(sidecar + "width=%d\nheight=%d\n" % size, content=False) as folder:
            folder.add_picture("only", 1, 1, 0)
            with rig.saver("/s") as saver:
                self.assertTrue(rig.wait_window(name="WindowsScreenSaverClass"))
                folder.wait_decodes(3, 30)
                found = []

                def lit():
                    shot = rig.Screenshot()
                    box = lit_box(shot)
                    if box and (box[2] - box[0] + 1, box[3] - box[1] + 1) == size:
                        found.append((shot, box))
                        return True
                    return False

                self.assertTrue(rig.wait_until(lit, 30, interval=0.2), "the picture never showed")
                rig.key("x")
                self.assertEqual(saver.wait(15), 0)
        shot, box = found[0]
        colour = shot.pixel(box[0], box[1])
        return colour, uniform(shot, box, colour)

    def test_a_32_bit_bitmap_with_alpha_0_everywhere_stays_opaque(self):
        colour = 0x3366CC
        shown, whole = self.shown_colour("bits=32\nalpha=0\ncolor=%06X\n" % colour, (200, 150))
        self.assertEqual(shown, rgb_of(colour))
        self.assertTrue(whole)

    def test_a_32_bit_bitmap_of_half_alpha_mixes_with_the_canvas(self):
        colour = 0x3366CC
        shown, whole = self.shown_colour("bits=32\nalpha=%d\ncolor=%06X\n" % (BAND_ALPHA, colour), (200, 150))
        self.assertTrue(near(shown, mixed(rgb_of(colour), (0, 0, 0), BAND_ALPHA), 2), shown)
        self.assertTrue(whole)


if __name__ == "__main__":
    unittest.main()
