"""Settings that follow the program to wherever it is installed: the
settings dialog writes no plug-in folder while it shows the saver's own
(also when a file of an older version named that folder), and a folder
the user chose as chosen; it marks a plug-in folder that is gone or holds
no plug-in, in English and in Japanese; and a saver whose settings name a
plug-in folder that is gone shows pictures through the plug-ins beside it,
keeping the name in the file."""
import os
import shutil
import tempfile
import unittest

import picture_files
import rig
import saver_run
import settings_file
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import DialogTestCase, install_plugin, read_settings, settings_bytes, write_settings

LIST, PLUGIN_FOLDER, MISSING_NOTE, EMPTY_NOTE = 1005, 1008, 1013, 1014
WS_VISIBLE = 0x10000000
NOTES = {
    "en": {MISSING_NOTE: "Folder not found. The screen saver's own folder is used.",
           EMPTY_NOTE: "This folder does not contain any plug-ins."},
    "ja": {MISSING_NOTE: "フォルダがないため、本体のフォルダを使います。",
           EMPTY_NOTE: "このフォルダにはプラグインがありません。"},
}


class TestDialogPluginFolder(DialogTestCase):
    def saver_with_plugin(self):
        """A copy of the saver in a folder of its own with one plug-in beside
        it; (the saver's path, its folder as the dialog shows it)."""
        folder = self.folder("installed")
        shutil.copyfile(rig.SAVER, os.path.join(folder, "Mossfern.scr"))
        install_plugin(folder, "Beside.spi", with_config=False)
        return os.path.join(folder, "Mossfern.scr"), rig.windows_path(folder) + "\\"

    def test_ok_writes_no_folder_while_the_edit_shows_the_savers_own(self):
        saver, own = self.saver_with_plugin()
        chosen = rig.windows_path(self.folder("chosen"))
        cases = [
            # (the file's Plugin element, what the edit gets before OK or None, the element OK writes)
            ("", None, ""),
            (own, None, ""),  # as an older version wrote it
            ("", chosen, chosen),
            (chosen, None, chosen),
            ("", own.rstrip("\\"), own.rstrip("\\")),  # picked: no trailing backslash
        ]
        for element, typed, written in cases:
            with self.subTest(element=element, typed=typed), DialogDriver() as driver:
                write_settings(settings_bytes(plugin=element, picture="Z:\\photos", ng="n", ok="o"))
                driver.start("/c", saver=saver)
                self.assertEqual(driver.get(PLUGIN_FOLDER), element or own)
                if typed is not None:
                    driver.set(PLUGIN_FOLDER, typed)
                self.assertTrue(driver.click(1))
                self.assertEqual(driver.wait_exit(), 0)
                self.assertEqual(read_settings(), settings_bytes(plugin=written, picture="Z:\\photos", ng="n", ok="o"))

    def notes_shown(self, driver):
        """{note ID: its text} of the notes under the plug-in folder that show."""
        return {control["id"]: control["text"] for control in driver.controls()
                if control["id"] in (MISSING_NOTE, EMPTY_NOTE) and control["style"] & WS_VISIBLE}

    def test_a_folder_gone_or_without_plugins_is_marked_in_both_languages(self):
        saver, _ = self.saver_with_plugin()
        empty = self.folder("empty")
        with_plugin = self.folder("with plug-in")
        install_plugin(with_plugin, "Chosen.spi", with_config=False)
        cases = [
            # (the settings' plug-in folder, the note shown, the plug-ins listed)
            (rig.windows_path(empty), EMPTY_NOTE, []),
            (rig.windows_path(os.path.join(empty, "gone")), MISSING_NOTE, ["Beside.spi"]),
            (rig.windows_path(with_plugin), None, ["Chosen.spi"]),
            ("", None, ["Beside.spi"]),
        ]
        for language, env in (("en", None), ("ja", JAPANESE)):
            for folder, note, listed in cases:
                with self.subTest(language=language, folder=folder), DialogDriver(env) as driver:
                    write_settings(settings_bytes(plugin=folder, picture="Z:\\"))
                    driver.start("/c", saver=saver)
                    names, _ = driver.items(LIST)
                    # The Japanese list shows the names in lower case.
                    self.assertEqual(names, [name.lower() if env else name for name in listed])
                    self.assertEqual(self.notes_shown(driver), {note: NOTES[language][note]} if note else {})
                    self.assertTrue(driver.click(2))
                    self.assertEqual(driver.wait_exit(), 0)


class TestSaverPluginFolder(unittest.TestCase):
    def test_a_plugin_folder_that_is_gone_gives_way_to_the_savers_own(self):
        # rig.SAVER has the bundled plug-ins beside it.
        with tempfile.TemporaryDirectory() as root, settings_file.SettingsFile() as settings:
            pictures = os.path.join(root, "pictures")
            os.makedirs(pictures)
            with open(os.path.join(pictures, "fern.png"), "wb") as stream:
                stream.write(picture_files.png(300, 200, (230, 180, 30)))
            gone = "C:\\Program Files\\Mossfern gone\\"
            written = settings_bytes(plugin=gone, picture=rig.windows_path(pictures))
            settings.write(written)
            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                self.assertTrue(rig.wait_until(lambda: saver_run.lit_pixels(rig.Screenshot()) > 0, 30),
                                "no picture was shown")
                self.assertEqual(run.close(), 0)
            # The settings keep the folder the user named.
            self.assertEqual(settings.read(), written)


if __name__ == "__main__":
    unittest.main()
