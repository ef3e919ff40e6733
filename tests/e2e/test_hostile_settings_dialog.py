"""The settings dialog on settings files no one should have: on a 50 MB file
and on one with NUL bytes and unterminated tags it opens with the values the
reader takes from them and leaves the file byte for byte alone when
cancelled; on a folder where the file should be, OK fails to write, the
dialog still closes, and the folder stays as it was."""
import os
import tempfile
import unittest

import settings_file
from dialog_driver import DialogDriver
from test_hostile_settings import Folders, huge_file, nul_and_unterminated


class TestHostileSettingsDialog(unittest.TestCase):
    def test_cancel_leaves_hostile_file_alone(self):
        for make in (huge_file, nul_and_unterminated):
            with self.subTest(make.__name__), tempfile.TemporaryDirectory() as root, \
                    settings_file.SettingsFile() as settings:
                folders = Folders(root)
                data, (ok_words, ng_words) = make(folders)
                settings.write(data)
                with DialogDriver() as driver:
                    driver.start("/c")
                    self.assertEqual(driver.get_ansi(1001), folders.picture_text)
                    self.assertEqual(driver.get_ansi(1008), folders.plugin_text)
                    self.assertEqual(driver.get_ansi(1003), ok_words)
                    self.assertEqual(driver.get_ansi(1004), ng_words)
                    driver.escape()
                    self.assertEqual(driver.wait_exit(), 0)
                self.assertEqual(settings.read(), data)

    def test_ok_on_settings_folder_leaves_it_a_folder(self):
        with settings_file.SettingsFile() as settings:
            os.makedirs(os.path.join(settings.path, "inside"))
            with DialogDriver() as driver:
                driver.start("/c")
                self.assertTrue(driver.click(1))
                self.assertEqual(driver.wait_exit(), 0)
            self.assertTrue(os.path.isdir(os.path.join(settings.path, "inside")))
            self.assertEqual(settings.leftovers(), [])


if __name__ == "__main__":
    unittest.main()
