"""The settings dialog as it comes up: started by every form of the settings
switch, owned by the foreground window exactly when a switch was given, and
every control of the English template (default locale) and the Japanese one
(LANG=ja_JP.UTF-8) with its ID, class, text, style and enabled state."""
import unittest

import rig
from dialog_driver import (DialogDriver, ES_READONLY, JAPANESE, WS_BORDER, WS_EX_CLIENTEDGE, WS_VSCROLL)
from dialog_fixtures import DialogTestCase, install_plugin, settings_bytes, write_settings

DIALOG_STYLE = 0x80C800C8  # pop-up, caption, system menu, modal frame, set-font, fixed-system
BUTTON, DEFAULT_BUTTON, EDIT, STATIC, LIST = 0x50010000, 0x50010001, 0x50810080, 0x50020000, 0x50210003
CHECK_BOX = 0x50010003  # BS_AUTOCHECKBOX
NUMBER_EDIT = EDIT | 0x2000  # ES_NUMBER
HIDDEN_STATIC = STATIC & ~0x10000000  # WS_VISIBLE
UP_DOWN = 0x500000B6  # buddy, integer, right, arrow keys, no separators

# ID, class, English text, Japanese text, English style, Japanese style, in
# template order. Edit and list texts are what the fixture's settings give.
CONTROLS = [
    (1, "Button", "OK", "OK", DEFAULT_BUTTON, DEFAULT_BUTTON),
    (2, "Button", "Cancel", "キャンセル", BUTTON, BUTTON),
    (1001, "Edit", "<picture>", "<picture>", EDIT, EDIT | ES_READONLY),
    (1002, "Button", "&Browse", "参照(&B)", BUTTON, BUTTON),
    (-1, "Static", "Use this folders picture.", "このフォルダにある画像を使う", STATIC, STATIC),
    (1003, "Edit", "<ok>", "<ok>", EDIT, EDIT),
    (1004, "Edit", "<ng>", "<ng>", EDIT, EDIT),
    (-1, "Static", "OK Word", "OKワード", STATIC, STATIC),
    (-1, "Static", "NG Word", "NGワード", STATIC, STATIC),
    (1005, "ComboBox", "<plugin>", "<plugin>", LIST, LIST | 0x4000),  # CBS_LOWERCASE
    (1006, "Button", "&Setting", "設定(&S)", BUTTON, BUTTON),
    (1007, "Button", "&About", "バージョン(&A)", BUTTON, BUTTON),
    (-1, "Static", "SPI Config", "プラグインの設定", STATIC, STATIC),
    (1008, "Edit", "<plugins>", "<plugins>", EDIT, EDIT | ES_READONLY),
    (1009, "Button", "Browse", "参照", BUTTON, BUTTON),
    (-1, "Static", "SPI Path", "プラグインの場所", STATIC, STATIC),
    # The notes under the plug-in folder, hidden: the fixture's folder holds a plug-in.
    (1013, "Static", "Folder not found. The screen saver's own folder is used.",
     "フォルダがないため、本体のフォルダを使います。", HIDDEN_STATIC, HIDDEN_STATIC),
    (1014, "Static", "This folder does not contain any plug-ins.", "このフォルダにはプラグインがありません。",
     HIDDEN_STATIC, HIDDEN_STATIC),
    (1010, "Button", "Shrink &large pictures to", "大きな画像を縮小(&L)", CHECK_BOX, CHECK_BOX),
    (1011, "Edit", "", "", NUMBER_EDIT, NUMBER_EDIT),
    (1012, "msctls_updown32", "", "", UP_DOWN, UP_DOWN),
    (-1, "Static", "% of the screen", "% (画面比)", STATIC, STATIC),
]
# With no Fit in the settings file the box is clear, and the number and its
# arrows are off until it is ticked.
OFF_WITHOUT_FIT = {1011, 1012}
WS_DISABLED = 0x08000000

PLUGIN_NAME = "Mixed.SPI"


def live_style(kind, style):
    """A template style as the live control reports it: the dialog manager
    draws an edit's border as a sunken client edge, and a combo box hands
    its scroll bar to its drop-down list."""
    if kind == "Edit":
        return style & ~WS_BORDER
    if kind == "ComboBox":
        return style & ~WS_VSCROLL
    return style


class TestDialogControls(DialogTestCase):
    def setUp(self):
        super().setUp()
        plugins = self.folder("plugins")
        install_plugin(plugins, PLUGIN_NAME, with_config=True)
        self.values = {
            "<picture>": rig.windows_path(self.folder("pictures")),
            "<plugins>": rig.windows_path(plugins),
            "<ok>": "cat dog",
            "<ng>": "private",
        }
        write_settings(settings_bytes(plugin=self.values["<plugins>"], picture=self.values["<picture>"],
                                      ng=self.values["<ng>"], ok=self.values["<ok>"]))

    def check_dialog(self, env, caption, japanese, plugin_shown):
        text_column, style_column = (3, 5) if japanese else (2, 4)
        self.values["<plugin>"] = plugin_shown
        with DialogDriver(env) as driver:
            driver.start("/c")
            dialog = driver.dialog()
            self.assertEqual(dialog["class"], "#32770")
            self.assertEqual(dialog["text"], caption)
            self.assertEqual(dialog["style"] & DIALOG_STYLE, DIALOG_STYLE)
            controls = driver.controls()
            self.assertEqual(len(controls), len(CONTROLS))
            for control, expected in zip(controls, CONTROLS):
                with self.subTest(control=expected[0], text=expected[text_column]):
                    self.assertEqual(control["id"], expected[0])
                    self.assertEqual(control["class"], expected[1])
                    self.assertEqual(control["text"], self.values.get(expected[text_column], expected[text_column]))
                    off = expected[0] in OFF_WITHOUT_FIT
                    self.assertEqual(control["style"],
                                     live_style(expected[1], expected[style_column]) | (WS_DISABLED if off else 0),
                                     "%08x" % control["style"])
                    self.assertEqual(control["exstyle"] & WS_EX_CLIENTEDGE,
                                     WS_EX_CLIENTEDGE if expected[1] == "Edit" else 0)
                    self.assertEqual(control["enabled"], not off)
            self.check_typing(driver, read_only=japanese)
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)

    def check_typing(self, driver, read_only):
        """The folder edits take typed text in the English template only; the
        word edits always do."""
        for control_id, locked in ((1001, read_only), (1008, read_only), (1003, False)):
            before = driver.get(control_id)
            driver.type(control_id, "x")
            with self.subTest(typed_into=control_id):
                self.assertEqual(driver.get(control_id) == before, locked)

    def test_english_template_under_the_default_locale(self):
        self.check_dialog(None, "Mossfern Setting", False, PLUGIN_NAME)

    def test_japanese_template_under_a_japanese_locale(self):
        # The Japanese list shows the names in lower case.
        self.check_dialog(JAPANESE, "Mossfernの設定", True, PLUGIN_NAME.lower())


class TestSettingsSwitch(DialogTestCase):
    def test_every_form_opens_the_dialog_and_only_a_switch_gives_it_an_owner(self):
        # The driver's own window is in the foreground when the saver starts.
        for arguments, owner in ((("/c",), "driver"), (("/c:77",), "driver"), (("-C",), "driver"), ((), "none")):
            with self.subTest(arguments=arguments), DialogDriver() as driver:
                driver.start(*arguments)
                dialog = driver.dialog()
                self.assertEqual(dialog["text"], "Mossfern Setting")
                self.assertEqual(dialog["owner"], owner)
                self.assertTrue(driver.click(2))
                self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
