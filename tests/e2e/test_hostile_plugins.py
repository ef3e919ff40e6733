"""Plug-ins that lie: blocks shorter than the header promises, negative or
enormous sizes, a depth no one reads, success with no blocks, and extension
pieces beyond the 4000-byte list. Each runs beside the bundled plug-in; the
saver asks it for its pictures (its log shows it), shows the good pictures,
ends on the closing key and writes the settings back as they were."""
import os
import tempfile
import unittest

import picture_files
import rig
import saver_run

TEST_PLUGIN = os.path.join(rig.BUILD, "tests", "plugins", "test_image.spi")

# Pieces of 1,099 bytes: the first three fit the list, the fourth does not.
LONG_PIECES = ["*.tst;" + ";".join("*.q%d%03d" % (piece, i) for i in range(1, 200))[:1093]
               for piece in range(3)] + ["*.late;" + "*.z" * 364]

CASES = {
    "short pixel block": ["width=64", "height=64", "bits=24", "bits_bytes=100"],
    "short info block": ["width=16", "height=16", "bits=8", "info_bytes=20"],
    "negative width": ["width=-300", "height=200", "bits=24", "bits_bytes=4096"],
    "top-down (negative height)": ["width=40", "height=-30", "bits=24"],
    "60000 x 60000": ["width=60000", "height=60000", "bits=24", "bits_bytes=4096"],
    "2147483647 wide": ["width=2147483647", "height=1", "bits=32", "bits_bytes=64"],
    "unsupported depth": ["width=32", "height=32", "bits=2"],
    "success with null handles": ["decode=null"],
}


class TestHostilePlugins(unittest.TestCase):
    def run_with(self, sidecar_lines, extra_pictures=()):
        """One full-screen run with the bundled plug-in and the test plug-in
        configured by `sidecar_lines`; returns the test plug-in's log."""
        with tempfile.TemporaryDirectory() as root, saver_run.SettingsFile() as settings:
            pictures = os.path.join(root, "pictures")
            os.makedirs(pictures)
            for index, rgb in enumerate(((220, 30, 30), (30, 220, 30))):
                with open(os.path.join(pictures, "good%d.png" % index), "wb") as stream:
                    stream.write(picture_files.png(240, 180, rgb))
            for name in ("a.tst", "b.tst", "c.tst", *extra_pictures):
                with open(os.path.join(pictures, name), "wb") as stream:
                    stream.write(b"not a picture any other plug-in reads")
            plugins = saver_run.plugin_folder(root, saver_run.BUNDLED_PLUGIN, (TEST_PLUGIN, "hostile.spi"))
            log = os.path.join(root, "decodes.log")
            with open(os.path.join(plugins, "hostile.spi.ini"), "w", newline="\r\n") as stream:
                stream.write("\n".join(sidecar_lines + ["log=" + rig.windows_path(log)]) + "\n")
            written = saver_run.settings_bytes(rig.windows_path(pictures), rig.windows_path(plugins))
            settings.write(written)

            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                count = 5 + len(extra_pictures)
                run.step(3 * count)
                run.step(count, key="Left")
                self.assertTrue(run.running(), "the saver ended")
                self.assertGreater(saver_run.lit_pixels(rig.Screenshot()), 0, "no good picture was shown")
                self.assertEqual(run.close(), 0)
            self.assertEqual(settings.read(), written)
            if not os.path.exists(log):
                return ""
            with open(log, encoding="latin-1") as stream:
                return stream.read()

    def test_hostile_dibs(self):
        for name, lines in CASES.items():
            with self.subTest(name):
                log = self.run_with(["ext=*.tst"] + lines)
                self.assertIn("a.tst", log, "the hostile plug-in was never asked to decode")

    def test_extension_pieces_beyond_the_list(self):
        log = self.run_with(["ext=" + piece for piece in LONG_PIECES], extra_pictures=("d.late",))
        self.assertIn("a.tst", log, "a piece that fits was not kept")
        self.assertNotIn("d.late", log, "a piece beyond the list's room claimed a file")


if __name__ == "__main__":
    unittest.main()
