"""The settings dialog's plug-in list: the plug-ins of the folder in search
order, "&Setting" usable exactly for a plug-in with ConfigurationDlg, both
plug-in buttons off without plug-ins, and "&About" showing the plug-in's
description in a "バージョン情報" box unless the plug-in's about call
answered 0."""
import os
import shutil
import unittest

import rig
from dialog_driver import JAPANESE, SS_ICON, DialogDriver
from dialog_fixtures import DialogTestCase, install_plugin, settings_bytes, write_settings, write_sidecar

SETTING, ABOUT, LIST = 1006, 1007, 1005
VERSION_CAPTION = "バージョン情報"


class TestPluginList(DialogTestCase):
    def start_with_a_and_b(self, driver, b_about=0):
        """Plug-in A (no ConfigurationDlg) and B (with one), A found first;
        returns their names. B logs its ConfigurationDlg calls."""
        folder = self.folder("plugins")
        # The directory search decides the order, so the names are made
        # first and the first one found becomes A.
        for name in ("first.spi", "second.spi"):
            open(os.path.join(folder, name), "wb").close()
        a, b = [name for name in driver.files(rig.windows_path(folder) + "\\*") if name.endswith(".spi")]
        self.log = os.path.join(self.scratch, "b.log")
        self.b_path = os.path.join(folder, b)
        install_plugin(folder, a, with_config=False, info1="Plug-in A, no settings")
        install_plugin(folder, b, with_config=True, info1="Plug-in B", about=b_about,
                       log=rig.windows_path(self.log))
        write_settings(settings_bytes(plugin=rig.windows_path(folder), picture="Z:\\"))
        driver.start("/c")
        return a, b

    def log_lines(self):
        with open(self.log, encoding="latin-1") as stream:
            return stream.read().splitlines()

    def test_setting_is_usable_exactly_while_a_plugin_with_configurationdlg_is_selected(self):
        with DialogDriver() as driver:
            a, b = self.start_with_a_and_b(driver)
            self.assertEqual(driver.items(LIST), ([a, b], 0))
            self.assertFalse(driver.enabled(SETTING))
            self.assertTrue(driver.enabled(ABOUT))
            driver.select(LIST, 1)
            self.assertTrue(driver.enabled(SETTING))
            driver.select(LIST, 0)
            self.assertFalse(driver.enabled(SETTING))
            # B's settings call reaches the plug-in (which shows nothing).
            driver.select(LIST, 1)
            self.assertTrue(driver.click(SETTING))
            self.assertEqual(self.log_lines(), ["ConfigurationDlg 1"])
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)

    def test_no_plugins_disable_both_plugin_buttons(self):
        empty = self.folder("empty")
        # A folder that is gone gives way to the saver's own, which holds no
        # plug-in for this copy of the saver.
        saver = os.path.join(self.folder("alone"), "Mossfern.scr")
        shutil.copyfile(rig.SAVER, saver)
        for folder in (rig.windows_path(empty), rig.windows_path(os.path.join(empty, "missing"))):
            with self.subTest(folder=folder), DialogDriver() as driver:
                write_settings(settings_bytes(plugin=folder, picture="Z:\\"))
                driver.start("/c", saver=saver)
                self.assertEqual(driver.items(LIST), ([], -1))
                self.assertFalse(driver.enabled(SETTING))
                self.assertFalse(driver.enabled(ABOUT))
                self.assertTrue(driver.click(2))
                self.assertEqual(driver.wait_exit(), 0)

    def expect_version_box(self, driver, description):
        box, controls = driver.popup()
        self.assertEqual(box["text"], VERSION_CAPTION)
        self.assertEqual(box["ansi"], VERSION_CAPTION.encode("cp932"))
        self.assertEqual(box["owner"], "other")  # the settings dialog
        self.assertIn(description, [control["text"] for control in controls])
        self.assertIn(SS_ICON, [control["style"] & 0x1F for control in controls if control["class"] == "Static"])
        driver.popup_click(1)

    def test_about_shows_the_description_unless_the_about_call_answers_0(self):
        # Under the Japanese code page, where the caption's Shift-JIS bytes
        # read as Japanese.
        with DialogDriver(JAPANESE) as driver:
            self.start_with_a_and_b(driver, b_about=0)
            # A has no ConfigurationDlg: its description is shown.
            driver.press(ABOUT)
            self.expect_version_box(driver, "Plug-in A, no settings")
            # B's about call answers 0: B is asked, nothing more is shown.
            driver.select(LIST, 1)
            self.assertTrue(driver.click(ABOUT), "a window came up")
            self.assertEqual(len(driver.windows()), 1)
            self.assertEqual(self.log_lines(), ["ConfigurationDlg 0"])
            # Any other answer, -1 included, shows B's description.
            for answer in (1, -1):
                with self.subTest(answer=answer):
                    write_sidecar(self.b_path, info1="Plug-in B", about=answer, log=rig.windows_path(self.log))
                    driver.press(ABOUT)
                    self.expect_version_box(driver, "Plug-in B")
            self.assertEqual(len(driver.windows()), 1)
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
