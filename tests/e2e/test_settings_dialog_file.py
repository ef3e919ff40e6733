"""What the settings dialog reads from and writes to the settings file: the
dialog's defaults without a file, OK writing exactly what the edits hold
(the plug-in folder as none while it shows the saver's own),
Cancel, Escape and the close box writing nothing, and an empty Plugin
element standing for the saver's own folder."""
import os
import shutil
import unittest

import rig
from dialog_driver import CSIDL_MYPICTURES, DialogDriver, DriverError, JAPANESE
from dialog_fixtures import (DialogTestCase, install_plugin, read_settings, remove_settings, settings_bytes,
                             write_settings)


def saver_folder(saver=rig.SAVER):
    return rig.windows_path(os.path.dirname(saver)) + "\\"


class TestSettingsFile(DialogTestCase):
    def test_without_a_file_the_edits_show_the_defaults_and_ok_writes_what_they_hold(self):
        with DialogDriver() as driver:
            driver.start("/c")
            try:
                pictures = driver.special_folder(CSIDL_MYPICTURES)
            except DriverError:
                pictures = b"c:\\0"
            self.assertEqual(driver.get_ansi(1001), pictures)
            self.assertEqual(driver.get(1008), saver_folder())
            self.assertEqual(driver.get(1003), "")
            self.assertEqual(driver.get(1004), "")
            self.assertIsNone(read_settings(), "the dialog wrote before OK")
            driver.set(1003, "sea|sky")
            driver.set(1004, "<OK>&amp;")  # written verbatim, not escaped
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        # The plug-in folder the edit showed is the default, the saver's own,
        # which the file keeps as none.
        self.assertEqual(read_settings(), settings_bytes(plugin="", picture=pictures.decode("cp1252"),
                                                         ng="<OK>&amp;", ok="sea|sky"))

    def test_ok_replaces_the_file_with_all_four_edits_in_the_code_page(self):
        write_settings(settings_bytes(plugin="Z:\\old\\plugins", picture="Z:\\old\\pictures", ng="old", ok="old"))
        # The Japanese system's code page: the words reach the file as
        # Shift-JIS bytes.
        with DialogDriver(JAPANESE) as driver:
            driver.start("/c")
            self.assertEqual(driver.get(1001), "Z:\\old\\pictures")
            self.assertEqual(driver.get(1008), "Z:\\old\\plugins")
            driver.set(1001, "Z:\\new\\写真")
            driver.set(1008, "Z:\\new\\plugins")
            driver.set(1003, "猫 | 犬")
            driver.set(1004, "秘密")
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        self.assertEqual(read_settings(), settings_bytes(plugin="Z:\\new\\plugins", picture="Z:\\new\\写真",
                                                         ng="秘密", ok="猫 | 犬", encoding="cp932"))

    def test_cancel_escape_and_the_close_box_write_nothing(self):
        # A file the dialog would never write itself: any write shows.
        existing = b"<OK>keep</OK><NG>this"
        for way in ("cancel", "escape", "close box"):
            for before in (existing, None):
                with self.subTest(way=way, file=before is not None), DialogDriver() as driver:
                    remove_settings()
                    if before is not None:
                        write_settings(before)
                    driver.start("/c")
                    driver.set(1001, "Z:\\changed")
                    driver.set(1003, "changed")
                    if way == "cancel":
                        self.assertTrue(driver.click(2))
                    elif way == "escape":
                        driver.escape()
                    else:
                        driver.close_box()
                    self.assertEqual(driver.wait_exit(), 0)
                    self.assertEqual(read_settings(), before)

    def test_values_of_the_longest_length_survive_the_round_trip(self):
        # 1023 bytes, the most a field holds: the plug-in pattern built from
        # such a folder does not fit the 1024-byte buffer and is cut, so no
        # plug-in is found, and OK writes every value back whole. (No such
        # folder exists, so the list shows the saver's own folder, which
        # holds no plug-in for this copy of the saver.)
        longest = {"plugin": "Z:\\" + "p" * 1020, "picture": "Z:\\" + "q" * 1020, "ng": "n" * 1023, "ok": "o" * 1023}
        write_settings(settings_bytes(**longest))
        saver = os.path.join(self.folder("alone"), "Mossfern.scr")
        shutil.copyfile(rig.SAVER, saver)
        with DialogDriver() as driver:
            driver.start("/c", saver=saver)
            self.assertEqual(driver.get(1008), longest["plugin"])
            self.assertEqual(driver.items(1005), ([], -1))
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        self.assertEqual(read_settings(), settings_bytes(**longest))

    def test_an_empty_plugin_element_lists_the_plugins_beside_the_saver(self):
        # A copy of the saver in a folder of its own, with one plug-in beside it.
        folder = self.folder("installed")
        saver = os.path.join(folder, "Mossfern.scr")
        shutil.copyfile(rig.SAVER, saver)
        install_plugin(folder, "Beside.spi", with_config=False)
        # An empty Picture element stays empty: the dialog has no fallback for it.
        write_settings(settings_bytes(plugin="", picture="", ng="n", ok="o"))
        with DialogDriver() as driver:
            driver.start("/c", saver=saver)
            self.assertEqual(driver.get(1008), saver_folder(saver))
            self.assertEqual(driver.get(1001), "")
            self.assertEqual(driver.items(1005), (["Beside.spi"], 0))
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
