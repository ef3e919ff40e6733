"""The saver on a Japanese system (ANSI code page 932, LANG=ja_JP.UTF-8),
with real folders whose names hold Shift-JIS characters that end in the
bytes of a backslash (表 ソ 能) or of a bar (ポ), and names that code page
932 cannot hold at all (Korean). Linux names are UTF-8; Wine hands them to
the saver in its code page. Screenshots land in the build's
e2e-screenshots folder."""
import os
import shutil
import tempfile
import unittest

import rig
import settings_file
import show
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import WITHOUT_CONFIG, install_plugin
from saver_run import FullScreenRun

SHOTS = os.path.join(rig.BUILD, "e2e-screenshots")


def ansi(text):
    """Text in the saver's ANSI code page."""
    return text.encode("cp932")


def decoded_paths(log):
    """The paths of the offset-0 GetPicture calls, read as Shift-JIS: a
    byte-wise split at "\\" would cut inside 表."""
    if not os.path.exists(log):
        return []
    with open(log, "rb") as stream:
        lines = stream.read().decode("cp932").split("\n")
    paths = []
    for line in lines:
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[0] == "GetPicture" and parts[1] == "0":
            paths.append(parts[2])
    return paths


def picture_names(log):
    return {path.rsplit("\\", 1)[-1][:-len(show.EXTENSION)] for path in decoded_paths(log)}


def screenshot(name):
    os.makedirs(SHOTS, exist_ok=True)
    return rig.Screenshot(os.path.join(SHOTS, "japanese_%s.png" % name))


def count_colour(shot, rgb):
    target = bytes(rgb)
    pixels = shot.pixels
    return sum(1 for offset in range(0, len(pixels) - 2, 3) if pixels[offset:offset + 3] == target)


class JapaneseShow(show.Show):
    """show.Show with the settings file written in code page 932."""

    def settings(self, picture, plugin=None, ok="", ng=""):
        data = settings_file.settings_bytes(plugin=rig.windows_path(self.plugins) if plugin is None else plugin,
                                            picture=picture, ok=ok, ng=ng, encoding="cp932")
        settings_file.write_settings(data)
        return data


# The picture tree below a picture folder whose own name ends in 表: the
# relative path of each picture, and its name.
TREE = {
    "a": "",
    "b": "ソ",            # a folder ending in 0x5C
    "c": "ソ/表",          # and one below it
    "d": "ポスター",        # 0x7C inside ポ
    "e": "能",
}


class TestJapaneseSystem(unittest.TestCase):
    def make_tree(self, folder):
        top = os.path.join(folder.pictures, "写真表")
        for number, (name, subfolder) in enumerate(sorted(TREE.items())):
            target = os.path.join(top, subfolder)
            os.makedirs(target, exist_ok=True)
            with open(os.path.join(target, name + show.EXTENSION), "w") as stream:
                stream.write("%d %d %06X\n" % (40 + number, 30, 0x204060 + number))
        return rig.windows_path(top)

    def shown_names(self, folder, expected, total):
        """Steps a full-screen run through more pictures than the show can
        hold and waits until every expected picture was decoded; the names
        of every decoded picture."""
        with FullScreenRun(env=JAPANESE) as run:
            self.assertTrue(rig.wait_until(lambda: len(decoded_paths(folder.log)) >= 1, 30), "nothing decoded")
            for _ in range(total + 2):
                run.step(1, pause=0.3)
                if picture_names(folder.log) >= expected:
                    break
            rig.wait_until(lambda: picture_names(folder.log) >= expected, 20)
            names = picture_names(folder.log)
            self.assertEqual(run.close(), 0)
        return names

    def test_folders_ending_in_backslash_bytes_are_scanned_whole(self):
        with JapaneseShow() as folder:
            folder.settings(self.make_tree(folder))
            self.assertEqual(self.shown_names(folder, set(TREE), len(TREE)), set(TREE))
            for path in decoded_paths(folder.log):
                self.assertTrue(path.startswith(rig.windows_path(folder.pictures) + "\\写真表\\"), path)

    def test_ok_and_ng_words_by_character(self):
        cases = [
            # ポスター is one word: its bytes hold 0x7C, whose left half 0x83
            # would otherwise match ソ's first byte (b).
            ("ポスター|表", "", {"c", "d"}),
            # NG ポ is no empty alternative that would reject every picture.
            ("", "ポ", {"a", "b", "c", "e"}),
            # Two backslashes in a row occur only as the last byte of ソ, 表
            # or 能 and the real backslash after it, never as characters.
            ("\\\\|d", "", {"d"}),
        ]
        for ok, ng, expected in cases:
            with self.subTest(ok=ok, ng=ng), JapaneseShow() as folder:
                folder.settings(self.make_tree(folder), ok=ok, ng=ng)
                self.assertEqual(self.shown_names(folder, expected, len(TREE)), expected)

    def test_saver_named_with_hyo_finds_its_plugins(self):
        # No plug-in folder in the settings: the saver's own folder, which
        # its name 写真表.scr must not cut inside 表.
        with JapaneseShow() as folder:
            saver_folder = os.path.join(folder.folder, "saver")
            os.makedirs(saver_folder)
            renamed = os.path.join(saver_folder, "写真表.scr")
            shutil.copyfile(rig.SAVER, renamed)
            shutil.copyfile(show.TEST_PLUGIN, os.path.join(saver_folder, "test.spi"))
            shutil.copyfile(os.path.join(folder.plugins, "test.spi.ini"), os.path.join(saver_folder, "test.spi.ini"))
            folder.add_picture("only", 320, 240, 0xC03050)
            folder.settings(rig.windows_path(folder.pictures), plugin="")
            with rig.Program(renamed, "/s", env=JAPANESE) as saver:
                window = rig.wait_window(name="WindowsScreenSaverClass", timeout=30)
                self.assertIsNotNone(window)
                self.assertTrue(rig.wait_until(lambda: picture_names(folder.log) == {"only"}, 30),
                                "no plug-in beside the renamed saver decoded the picture")
                rig.wait_until(lambda: count_colour(screenshot("renamed_saver"), (0xC0, 0x30, 0x50)) > 0, 10)
                self.assertGreaterEqual(count_colour(screenshot("renamed_saver"), (0xC0, 0x30, 0x50)), 320 * 240)
                rig.key("x", window)
                self.assertEqual(saver.wait(20), 0)

    def test_dialog_lists_a_plugin_named_with_hyo_whole(self):
        with JapaneseShow() as folder:
            plugins = os.path.join(folder.folder, "プラグイン表")
            os.makedirs(plugins)
            install_plugin(plugins, "表示.spi", False, ext="*.mft")
            data = folder.settings(rig.windows_path(folder.pictures), plugin=rig.windows_path(plugins))
            with DialogDriver(JAPANESE) as driver:
                driver.start("/c")
                self.assertEqual(driver.items(1005), (["表示.spi"], 0))
                self.assertEqual(driver.get_ansi(1008), ansi(rig.windows_path(plugins)))
                screenshot("dialog_plugin_name")
                self.assertTrue(driver.click(2))
                self.assertEqual(driver.wait_exit(), 0)
            with open(rig.settings_path(), "rb") as stream:
                self.assertEqual(stream.read(), data)

    def test_picture_named_in_korean_is_shown(self):
        with JapaneseShow() as folder:
            folder.add_picture("한글", 300, 200, 0x30C080)
            folder.settings(rig.windows_path(folder.pictures))
            with FullScreenRun(env=JAPANESE) as run:
                self.assertTrue(rig.wait_until(lambda: len(decoded_paths(folder.log)) >= 1, 30), "nothing decoded")
                path = decoded_paths(folder.log)[0]
                self.assertNotIn("?", path)
                # The short name the plug-in got opens the very file.
                self.assertTrue(rig.wait_until(lambda: count_colour(screenshot("korean"), (0x30, 0xC0, 0x80)) > 0, 10))
                self.assertGreaterEqual(count_colour(screenshot("korean"), (0x30, 0xC0, 0x80)), 300 * 200)
                self.assertEqual(run.close(), 0)

    def test_settings_come_back_byte_for_byte(self):
        with JapaneseShow() as folder:
            picture = self.make_tree(folder)
            plugins = rig.windows_path(folder.plugins)
            data = folder.settings(picture, plugin=plugins, ok="ポスター|表&ソ", ng="能\\")
            with FullScreenRun(env=JAPANESE) as run:
                self.assertTrue(rig.wait_until(lambda: len(decoded_paths(folder.log)) >= 1, 30), "nothing decoded")
                self.assertEqual(run.close(), 0)
            with open(rig.settings_path(), "rb") as stream:
                self.assertEqual(stream.read(), data, "after a run")
            with DialogDriver(JAPANESE) as driver:
                driver.start("/c")
                self.assertEqual(driver.get_ansi(1001), ansi(picture))
                self.assertTrue(driver.click(1))
                self.assertEqual(driver.wait_exit(), 0)
            with open(rig.settings_path(), "rb") as stream:
                self.assertEqual(stream.read(), data, "after OK with no edits")


if __name__ == "__main__":
    unittest.main()
