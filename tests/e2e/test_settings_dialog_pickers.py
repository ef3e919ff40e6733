"""The settings dialog's folder pickers: each opens with its title, at the
folder its edit holds; confirming puts the picked folder into the edit,
cancelling leaves the edit alone. Run under the Japanese locale, where the
titles read as Japanese and the folder edits change only through the
pickers."""
import unittest

import rig
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import DialogTestCase, settings_bytes, write_settings

PICTURE_TITLE = "表示するイメージが保存されているフォルダを指定してください。"
PLUGIN_TITLE = "Susieプラグインのあるフォルダを指定してください。"
OK, CANCEL = 1, 2


class TestFolderPickers(DialogTestCase):
    def open_picker(self, driver, button, title):
        picker, controls = driver.popup()
        self.assertEqual(picker["owner"], "other")  # the settings dialog
        titles = [control for control in controls if control["text"] == title]
        self.assertEqual(len(titles), 1, "no title %r among %r" % (title, [c["text"] for c in controls]))
        self.assertEqual(titles[0]["ansi"], title.encode("cp932"))
        return picker

    def check_picker(self, driver, button, edit, title, leaf, folder, parent):
        driver.press(button)
        self.open_picker(driver, button, title)
        self.assertEqual(driver.tree_selection(), leaf)
        driver.popup_click(OK)
        self.assertEqual(driver.get(edit), folder)
        # Another folder: the parent of the one it opened at.
        driver.press(button)
        self.open_picker(driver, button, title)
        driver.tree_parent()
        driver.popup_click(OK)
        self.assertEqual(driver.get(edit), parent)
        # Cancelled: the edit keeps its text.
        driver.press(button)
        self.open_picker(driver, button, title)
        driver.popup_click(CANCEL)
        self.assertEqual(driver.get(edit), parent)

    def test_both_pickers(self):
        pictures = rig.windows_path(self.folder("pictures", "holiday"))
        plugins = rig.windows_path(self.folder("tools", "plugins"))
        write_settings(settings_bytes(plugin=plugins, picture=pictures))
        with DialogDriver(JAPANESE) as driver:
            driver.start("/c")
            self.check_picker(driver, 1002, 1001, PICTURE_TITLE, "holiday", pictures,
                              rig.windows_path(self.folder("pictures")))
            self.check_picker(driver, 1009, 1008, PLUGIN_TITLE, "plugins", plugins,
                              rig.windows_path(self.folder("tools")))
            self.assertEqual(driver.get(1001), rig.windows_path(self.folder("pictures")))
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
