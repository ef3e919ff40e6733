"""Picture folders that fight back: a subfolder the saver may not read, a
tree that vanishes while the scan walks it, paths at and over 1023
characters, and a folder loop through a symbolic link (Wine follows Unix
links). Each time the saver shows what it can, ends on the closing key and
writes the settings back as they were. The pictures are ".tst" files that the
test plug-in decodes (any content) and logs, so the log shows which files
the scan found."""
import os
import shutil
import tempfile
import threading
import unittest

import rig
import saver_run
import settings_file

# Full-screen runs of a test that must not read what a folder's mode forbids:
# as root, permissions hold only without the two capabilities that skip them.
NO_OVERRIDE = ("setpriv", "--bounding-set", "-dac_override,-dac_read_search") if os.geteuid() == 0 else ()


TEST_PLUGIN = os.path.join(rig.BUILD, "tests", "plugins", "test_image.spi")


def write_picture(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as stream:
        stream.write(b"decoded by the test plug-in")


def windows_length(path):
    return len(rig.windows_path(path))


def long_path(folder, length, name_end=".tst"):
    """A path below `folder` whose Windows form is exactly `length`
    characters: 200-character folders, then a file name that fills up."""
    path = folder
    while length - windows_length(path) > 200 + 1 + 40:
        path = os.path.join(path, "d" * 200)
    rest = length - windows_length(path) - 1
    return os.path.join(path, "f" * (rest - len(name_end)) + name_end)


class TestHostileFolders(unittest.TestCase):
    def show(self, pictures, prepare_during=None, wrapper=(), steps=6):
        """Runs the saver over `pictures`; `prepare_during` runs once the window
        is up (while the scan is going on). Returns how much of the screen is
        lit and the paths the plug-in was asked to decode."""
        with tempfile.TemporaryDirectory() as plugin_root, settings_file.SettingsFile() as settings:
            plugins = saver_run.plugin_folder(plugin_root, TEST_PLUGIN)
            log = os.path.join(plugin_root, "decodes.log")
            with open(os.path.join(plugins, "test_image.spi.ini"), "w", newline="\r\n") as stream:
                stream.write("ext=*.tst\nwidth=200\nheight=150\ncell=0\nlog=%s\n" % rig.windows_path(log))
            written = settings_file.settings_bytes(plugin=rig.windows_path(plugins), picture=rig.windows_path(pictures))
            settings.write(written)
            with saver_run.FullScreenRun(wrapper=wrapper) as run:
                self.assertIsNotNone(run.window, "no saver window")
                if prepare_during:
                    prepare_during()
                run.step(steps)
                self.assertTrue(run.running(), "the saver ended by itself")
                lit = saver_run.lit_pixels(rig.Screenshot())
                self.assertEqual(run.close(), 0)
            self.assertEqual(settings.read(), written)
            decoded = []
            if os.path.exists(log):
                with open(log, encoding="latin-1") as stream:
                    # "GetPicture OFFSET PATH"
                    decoded = [line.split(" ", 2)[2] for line in stream.read().splitlines()
                               if line.startswith("GetPicture ")]
            return lit, decoded

    def show_locked(self, pictures, locked):
        """`show` with `locked` closed to everyone for the run."""
        os.chmod(locked, 0)
        try:
            return self.show(pictures, wrapper=NO_OVERRIDE)
        finally:
            os.chmod(locked, 0o755)

    def test_unreadable_subfolder(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "open.tst"))
            locked = os.path.join(pictures, "locked")
            write_picture(os.path.join(locked, "hidden.tst"))
            lit, decoded = self.show_locked(pictures, locked)
            self.assertGreater(lit, 0)
            self.assertTrue(any(path.endswith("open.tst") for path in decoded))
            self.assertFalse(any("hidden" in path for path in decoded), "the locked folder was read after all")

    def test_unreadable_picture_folder(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "never.tst"))
            _, decoded = self.show_locked(pictures, pictures)
            self.assertEqual(decoded, [])

    def test_tree_vanishing_during_scan(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            for folder in range(100):
                where = os.path.join(pictures, "f%03d" % folder)
                os.makedirs(where)
                for index in range(200):
                    with open(os.path.join(where, "p%03d.tst" % index), "wb") as stream:
                        stream.write(b"x")
            gone = os.path.join(root, "gone")

            def vanish():
                # Away in one rename while the worker walks it, then deleted.
                os.rename(pictures, gone)
                threading.Thread(target=shutil.rmtree, args=(gone,), daemon=True).start()

            self.show(pictures, prepare_during=vanish)

    def test_paths_at_and_over_1023_characters(self):
        # The folder search takes ANSI patterns, which Wine (like Windows)
        # limits to MAX_PATH: a folder whose pattern is longer is not searched,
        # so the longest paths reach the list only as far as that allows. The
        # saver must run on past them all, and no path it hands a plug-in may
        # exceed 1023 characters.
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "short.tst"))
            reachable = os.path.join(pictures, "R", "d" * (250 - windows_length(os.path.join(pictures, "R")) - 1))
            reachable = os.path.join(reachable, "f" * (490 - windows_length(reachable) - 5) + ".tst")
            self.assertEqual(windows_length(reachable), 490)
            write_picture(reachable)
            for length in (1022, 1023, 1024, 1025, 1100, 1500):
                path = long_path(os.path.join(pictures, "L%d" % length), length)
                self.assertEqual(windows_length(path), length)
                write_picture(path)
            lit, decoded = self.show(pictures, steps=14)
            self.assertGreater(lit, 0)
            self.assertTrue(all(len(path) <= 1023 for path in decoded), "a path longer than 1023 characters")
            self.assertIn(rig.windows_path(reachable), decoded)

    def test_folder_loop_through_symbolic_link(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "top.tst"))
            write_picture(os.path.join(pictures, "inner", "deeper.tst"))
            os.symlink(pictures, os.path.join(pictures, "inner", "loop"))
            lit, decoded = self.show(pictures, steps=20)
            self.assertGreater(lit, 0)
            self.assertTrue(any("\\loop\\" in path for path in decoded), "the scan never went through the link")


if __name__ == "__main__":
    unittest.main()
