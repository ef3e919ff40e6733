"""Plug-ins that lie: blocks shorter than the header promises, negative or
enormous sizes, a depth no one reads, success with no blocks, and extension
pieces beyond the 4000-byte list. All of them run side by side with the
bundled plug-in in one full-screen run, each claiming pictures of its own;
the saver asks each for its pictures (its log shows it), shows the good
pictures, ends on the closing key and writes the settings back as they
were."""
import os
import tempfile
import time
import unittest

import picture_files
import rig
import saver_run
import settings_file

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

# How long the run may take to ask every plug-in for its first picture.
ASKED_WITHIN = 90


class TestHostilePlugins(unittest.TestCase):
    def test_hostile_plugins_side_by_side(self):
        with tempfile.TemporaryDirectory() as root, settings_file.SettingsFile() as settings:
            pictures = os.path.join(root, "pictures")
            os.makedirs(pictures)
            for index, rgb in enumerate(((220, 30, 30), (30, 220, 30))):
                with open(os.path.join(pictures, "good%d.png" % index), "wb") as stream:
                    stream.write(picture_files.png(240, 180, rgb))
            # Each hostile plug-in claims the pictures of an extension of its
            # own; the one with the long pieces claims .tst through them.
            hostile = {name: ("h%d" % number, lines) for number, (name, lines) in enumerate(CASES.items())}
            hostile["pieces beyond the list"] = ("tst", [])
            plugins = saver_run.plugin_folder(root, saver_run.BUNDLED_PLUGIN)
            logs = {}
            for number, (name, (extension, lines)) in enumerate(hostile.items()):
                for stem in ("a", "b", "c"):
                    with open(os.path.join(pictures, "%s.%s" % (stem, extension)), "wb") as stream:
                        stream.write(b"not a picture any other plug-in reads")
                claims = ["ext=" + piece for piece in LONG_PIECES] if extension == "tst" else ["ext=*." + extension]
                logs[name] = os.path.join(root, "hostile%d.log" % number)
                saver_run.plugin_folder(root, (TEST_PLUGIN, "hostile%d.spi" % number))
                with open(os.path.join(plugins, "hostile%d.spi.ini" % number), "w", newline="\r\n") as stream:
                    stream.write("\n".join(claims + lines + ["log=" + rig.windows_path(logs[name])]) + "\n")
            with open(os.path.join(pictures, "d.late"), "wb") as stream:
                stream.write(b"not a picture any other plug-in reads")
            count = len(os.listdir(pictures))
            written = settings_file.settings_bytes(plugin=rig.windows_path(plugins), picture=rig.windows_path(pictures))
            settings.write(written)

            def log(name):
                if not os.path.exists(logs[name]):
                    return ""
                with open(logs[name], encoding="latin-1") as stream:
                    return stream.read()

            def all_asked():
                return all("a.%s" % extension in log(name) for name, (extension, _) in hostile.items())

            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                # Once round the shuffled order, so every picture comes up,
                # and on until every plug-in has been asked.
                run.step(count)
                deadline = time.time() + ASKED_WITHIN
                while run.running() and not all_asked() and time.time() < deadline:
                    run.step(1)
                run.step(5, key="Left")
                self.assertTrue(run.running(), "the saver ended")
                self.assertGreater(saver_run.lit_pixels(rig.Screenshot()), 0, "no good picture was shown")
                self.assertEqual(run.close(), 0)
            self.assertEqual(settings.read(), written)

            for name, (extension, _) in hostile.items():
                with self.subTest(name):
                    self.assertIn("a." + extension, log(name), "the hostile plug-in was never asked to decode")
            self.assertNotIn("d.late", log("pieces beyond the list"), "a piece beyond the list's room claimed a file")


if __name__ == "__main__":
    unittest.main()
