"""The settings dialog's folder pickers: each opens with its title, at the
folder its edit holds; confirming puts the picked folder into the edit,
cancelling leaves the edit alone. Run under the Japanese locale, where the
titles read as Japanese and the folder edits change only through the
pickers."""
import os
import unittest

import rig
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import DialogTestCase, settings_bytes, write_settings

PICTURE_TITLE = "表示するイメージが保存されているフォルダを指定してください。"
PLUGIN_TITLE = "Susieプラグインのあるフォルダを指定してください。"
OK, CANCEL = 1, 2


def settle_access_times(folder, top):
    """Reads the folder and every folder above it once. Wine's picker finds
    its start folder by comparing the item lists it parses from the path with
    those of its tree, and both carry each folder's last-access time: a folder
    that the parse itself reads (the file system then moves its access time
    on, as it does once after each change) no longer matches its tree item.
    Read once, a folder that nobody changes keeps its access time. `top` is
    the folder that stands for the drive's root."""
    while True:
        os.listdir(folder)
        if os.path.samefile(folder, top):
            return
        folder = os.path.dirname(folder)


# The prefix's own drive C:. The pickers' folders live there and are named by
# C: paths, so the folders the picker parses are ours alone: a Z: path would
# run through the Linux folders above the checkout, such as /tmp, which other
# programs change all the time.
DRIVE_C = os.path.join(rig.WINEPREFIX, "drive_c")


def drive_c_path(path):
    return "C:\\" + os.path.relpath(path, DRIVE_C).replace("/", "\\")


class TestFolderPickers(DialogTestCase):
    # A folder that nothing else changes while the test runs, so that the
    # access times can settle.
    scratch_base = os.path.join(DRIVE_C, "mossfern-pickers")
    def open_picker(self, driver, button, title):
        picker, controls = driver.popup()
        self.assertEqual(picker["owner"], "other")  # the settings dialog
        titles = [control for control in controls if control["text"] == title]
        self.assertEqual(len(titles), 1, "no title %r among %r" % (title, [c["text"] for c in controls]))
        self.assertEqual(titles[0]["ansi"], title.encode("cp932"))
        return picker

    def open_at(self, driver, button, edit, title, leaf):
        driver.press(button)
        self.open_picker(driver, button, title)
        # The picker selects the start folder as it comes up.
        rig.wait_until(lambda: driver.tree_selection() == leaf, 5)
        self.assertEqual(driver.tree_selection(), leaf)

    def check_picker(self, driver, button, edit, title, leaf, folder, parent):
        self.open_at(driver, button, edit, title, leaf)
        driver.popup_click(OK)
        self.assertEqual(driver.get(edit), folder)
        # Another folder: the parent of the one it opened at.
        self.open_at(driver, button, edit, title, leaf)
        driver.tree_parent()
        driver.popup_click(OK)
        self.assertEqual(driver.get(edit), parent)
        # Cancelled after choosing another folder: the edit keeps its text.
        driver.press(button)
        self.open_picker(driver, button, title)
        driver.tree_parent()
        driver.popup_click(CANCEL)
        self.assertEqual(driver.get(edit), parent)

    def test_both_pickers(self):
        pictures = drive_c_path(self.folder("pictures", "holiday"))
        plugins = drive_c_path(self.folder("tools", "plugins"))
        write_settings(settings_bytes(plugin=plugins, picture=pictures))
        for folder in ("pictures", "holiday"), ("tools", "plugins"):
            settle_access_times(self.folder(*folder), DRIVE_C)
        with DialogDriver(JAPANESE) as driver:
            driver.start("/c")
            self.check_picker(driver, 1002, 1001, PICTURE_TITLE, "holiday", pictures,
                              drive_c_path(self.folder("pictures")))
            self.check_picker(driver, 1009, 1008, PLUGIN_TITLE, "plugins", plugins,
                              drive_c_path(self.folder("tools")))
            self.assertEqual(driver.get(1001), drive_c_path(self.folder("pictures")))
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)

    def test_a_folder_the_code_page_cannot_hold_comes_as_its_short_path(self):
        # 사진 (Korean) has no form in code page 932: the picker gives the
        # folder's short path, which names it, not "??".
        pictures = self.folder("pictures")
        korean = self.folder("pictures", "사진")
        self.folder("pictures", "사진", "inner")
        write_settings(settings_bytes(picture=drive_c_path(pictures), encoding="cp932"))
        settle_access_times(pictures, DRIVE_C)
        with DialogDriver(JAPANESE) as driver:
            driver.start("/c")
            self.open_at(driver, 1002, 1001, PICTURE_TITLE, "pictures")
            driver.tree_child()
            self.assertEqual(driver.tree_selection(), "사진")
            driver.popup_click(OK)
            short = driver.short_path(drive_c_path(korean))
            self.assertNotIn(b"?", short)
            self.assertEqual(driver.get_ansi(1001), short)
            # The path opens: its subfolder is found through it.
            self.assertEqual(driver.files(short.decode("cp932") + "\\*"), [".", "..", "inner"])
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
