"""Space opens the picture on screen with the program its file type is
associated with, and ends the run; when the open fails the saver stays.

The association is made in the test prefix for the test extension: its
"open" command is record_open, which writes down the file it was given."""
import os
import subprocess
import tempfile
import unittest

import rig
import show

RECORDER = os.path.join(rig.BUILD, "tests", "record_open.exe")
PROGID = "Mossfern.TestPicture"


def reg(*args):
    subprocess.run([rig.WINE_RUN, "reg", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60, check=True)


def associate(extension, record_file):
    reg("add", "HKCR\\" + extension, "/ve", "/d", PROGID, "/f")
    command = '"%s" "%s" "%%1"' % (rig.windows_path(RECORDER), rig.windows_path(record_file))
    reg("add", "HKCR\\%s\\shell\\open\\command" % PROGID, "/ve", "/d", command, "/f")


def dissociate(extension):
    for key in ("HKCR\\" + extension, "HKCR\\" + PROGID):
        subprocess.run([rig.WINE_RUN, "reg", "delete", key, "/f"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)


class TestSlideshowOpen(unittest.TestCase):
    def test_space_opens_the_current_picture_and_ends_the_run(self):
        with show.Show() as folder, tempfile.TemporaryDirectory() as scratch:
            record = os.path.join(scratch, "opened.txt")
            associate(show.EXTENSION, record)
            self.addCleanup(dissociate, show.EXTENSION)
            only = folder.add_picture("only", 60, 40, 0x336699)
            with rig.saver("/t") as saver:
                window = rig.wait_window(name="WindowsScreenSaverClass")
                self.assertIsNotNone(window)
                self.assertGreaterEqual(len(folder.wait_decodes(3, 20)), 3)
                rig.key("space", window)
                self.assertEqual(saver.wait(15), 0, "the run did not end after the open")
            self.assertTrue(rig.wait_until(lambda: os.path.exists(record), 15), "nothing was opened")
            with open(record, "r", encoding="latin-1") as stream:
                opened = stream.read().splitlines()
            self.assertEqual(len(opened), 1)
            self.assertEqual(opened[0].lower(), rig.windows_path(only).lower())

    def test_failed_open_leaves_the_saver_running(self):
        with show.Show() as folder:
            dissociate(show.EXTENSION)
            folder.add_picture("only", 60, 40, 0x336699)
            with rig.saver("/t") as saver:
                window = rig.wait_window(name="WindowsScreenSaverClass")
                self.assertIsNotNone(window)
                self.assertGreaterEqual(len(folder.wait_decodes(3, 20)), 3)
                rig.key("space", window)
                self.assertIsNone(saver.wait(3), "a failed open ended the run")
                rig.key("x", window)
                self.assertEqual(saver.wait(15), 0)

    def test_space_during_the_scan_opens_nothing(self):
        # A tree whose scan takes seconds: the key comes while it runs. The
        # one picture lies in the deepest folder, so that neither the scan
        # nor the sampling worker, which would start the show with it at
        # once, reaches it before the key.
        with show.Show() as folder, tempfile.TemporaryDirectory() as scratch:
            record = os.path.join(scratch, "opened.txt")
            associate(show.EXTENSION, record)
            self.addCleanup(dissociate, show.EXTENSION)
            show.make_tree(folder.pictures, files=20000, extension=".mfz")
            folder.add_picture("only", 60, 40, 0x336699, folder=os.path.join(*("d%d" % level for level in range(40))))
            show.slow_the_scan(folder.plugins)
            with rig.saver("/t") as saver:
                window = rig.wait_window(name="WindowsScreenSaverClass")
                self.assertIsNotNone(window)
                rig.key("space", window)
                self.assertIsNone(saver.wait(1), "Space during the scan ended the run")
                self.assertEqual(folder.decodes(), [], "the scan had already ended")
                # The scan ends and the picture comes up; nothing was opened.
                self.assertGreaterEqual(len(folder.wait_decodes(3, 60)), 3)
                self.assertFalse(os.path.exists(record))
                rig.key("x", window)
                self.assertEqual(saver.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
