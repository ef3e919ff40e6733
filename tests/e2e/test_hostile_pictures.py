"""Pictures that lie: cut short, empty, or claiming 60000 x 60000 pixels,
mixed with good ones. The saver steps through all of them in both
directions, shows the good ones, ends on the closing key and writes the
settings back as they were."""
import os
import subprocess
import tempfile
import unittest

import picture_files
import rig
import saver_run
import settings_file


def jpeg(width, height):
    """A real JPEG made by ImageMagick (the standard library has no encoder)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "p.jpg")
        subprocess.run(["convert", "-size", "%dx%d" % (width, height), "gradient:red-blue", path],
                       check=True, timeout=60)
        with open(path, "rb") as stream:
            return stream.read()


def hostile_pictures():
    good_png = picture_files.png(220, 160, (200, 40, 40))
    good_bmp = picture_files.bmp(180, 140, (40, 200, 40))
    good_jpeg = jpeg(240, 180)
    return {
        "good.png": good_png,
        "good.bmp": good_bmp,
        "good.jpg": good_jpeg,
        "cut.png": picture_files.truncated(good_png),
        "cut.bmp": picture_files.truncated(good_bmp),
        "cut.jpg": picture_files.truncated(good_jpeg),
        "cut_header.jpg": good_jpeg[:20],
        "empty.png": b"",
        "empty.bmp": b"",
        "empty.jpg": b"",
        "huge.png": picture_files.png_claiming(60000, 60000),
        "huge.bmp": picture_files.bmp(16, 16, (9, 9, 9), claimed=(60000, 60000)),
        "huge_top_down.bmp": picture_files.bmp(16, 16, (9, 9, 9), claimed=(60000, -60000)),
        "huge.ppm": picture_files.ppm_claiming(60000, 60000),
    }


class TestHostilePictures(unittest.TestCase):
    def test_saver_runs_on_past_broken_pictures(self):
        with tempfile.TemporaryDirectory() as root, settings_file.SettingsFile() as settings:
            pictures = os.path.join(root, "pictures")
            os.makedirs(pictures)
            files = hostile_pictures()
            for name, data in files.items():
                with open(os.path.join(pictures, name), "wb") as stream:
                    stream.write(data)
            plugins = saver_run.plugin_folder(root, saver_run.BUNDLED_PLUGIN)
            written = settings_file.settings_bytes(plugin=rig.windows_path(plugins), picture=rig.windows_path(pictures))
            settings.write(written)

            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                # Every picture comes round several times, forward and back.
                run.step(2 * len(files))
                run.step(len(files), key="Left")
                self.assertTrue(run.running(), "the saver ended on a broken picture")
                self.assertGreater(saver_run.lit_pixels(rig.Screenshot()), 0, "no good picture was shown")
                self.assertEqual(run.close(), 0)
            self.assertEqual(settings.read(), written)


if __name__ == "__main__":
    unittest.main()
