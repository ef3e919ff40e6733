"""Picture folders that fight back: a subfolder the saver may not read, a
tree that vanishes while the scan walks it, paths at and over 1023
characters, and a folder loop through a symbolic link (Wine follows Unix
links). Each time the saver shows what it can, ends on the closing key and
writes the settings back as they were."""
import os
import shutil
import tempfile
import threading
import unittest

import picture_files
import rig
import saver_run

# Full-screen runs of a test that must not read what a folder's mode forbids:
# as root, permissions hold only without the two capabilities that skip them.
NO_OVERRIDE = ("setpriv", "--bounding-set", "-dac_override,-dac_read_search") if os.geteuid() == 0 else ()


def write_picture(path, rgb=(60, 120, 240)):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as stream:
        stream.write(picture_files.png(200, 150, rgb))


def windows_length(path):
    return len(rig.windows_path(path))


def long_path(folder, length, name_end=".png"):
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
        is up (while the scan is going on). Returns the settings bytes."""
        with tempfile.TemporaryDirectory() as plugin_root, saver_run.SettingsFile() as settings:
            plugins = saver_run.plugin_folder(plugin_root, saver_run.BUNDLED_PLUGIN)
            written = saver_run.settings_bytes(rig.windows_path(pictures), rig.windows_path(plugins))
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
            return lit

    def test_unreadable_subfolder(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "open.png"))
            locked = os.path.join(pictures, "locked")
            write_picture(os.path.join(locked, "hidden.png"))
            os.chmod(locked, 0)
            try:
                self.assertGreater(self.show(pictures, wrapper=NO_OVERRIDE), 0)
            finally:
                os.chmod(locked, 0o755)

    def test_unreadable_picture_folder(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "never.png"))
            os.chmod(pictures, 0)
            try:
                self.show(pictures, wrapper=NO_OVERRIDE)
            finally:
                os.chmod(pictures, 0o755)

    def test_tree_vanishing_during_scan(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            data = picture_files.png(64, 48, (250, 250, 250))
            for folder in range(100):
                where = os.path.join(pictures, "f%03d" % folder)
                os.makedirs(where)
                for index in range(200):
                    with open(os.path.join(where, "p%03d.png" % index), "wb") as stream:
                        stream.write(data)
            gone = os.path.join(root, "gone")

            def vanish():
                # Away in one rename while the worker walks it, then deleted.
                os.rename(pictures, gone)
                threading.Thread(target=shutil.rmtree, args=(gone,), daemon=True).start()

            self.show(pictures, prepare_during=vanish)

    def test_paths_at_and_over_1023_characters(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "short.png"))
            for length in (1022, 1023, 1024, 1025, 1100, 1500):
                path = long_path(os.path.join(pictures, "L%d" % length), length)
                self.assertEqual(windows_length(path), length)
                write_picture(path, rgb=(250, 80, 10))
            self.assertGreater(self.show(pictures, steps=14), 0)

    def test_folder_loop_through_symbolic_link(self):
        with tempfile.TemporaryDirectory() as root:
            pictures = os.path.join(root, "pictures")
            write_picture(os.path.join(pictures, "top.png"))
            write_picture(os.path.join(pictures, "inner", "deeper.png"), rgb=(10, 240, 90))
            os.symlink(pictures, os.path.join(pictures, "inner", "loop"))
            self.assertGreater(self.show(pictures, steps=10), 0)


if __name__ == "__main__":
    unittest.main()
