"""The bundled plug-in's own settings, end to end: "&Setting" in the saver's
settings dialog opens the plug-in's dialog, in English or Japanese as the
system's language picks; what it writes survives a round trip through its
file; the saver then shows a picture's stored numbers with colour profiles
off and turns no picture by its orientation tag; a damaged file means the
defaults."""
import os
import struct
import subprocess
import unittest
import zlib

import rig
import saver_run
import settings_file
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import DialogTestCase, settings_bytes, write_settings

SETTING, LIST = 1006, 1005
COLOUR_BOX, ORIENTATION_BOX = 101, 102
PLUGIN_SETTINGS = os.path.join(rig.local_appdata(), "Mossfernspi.txt")
ENGLISH = ("mossfern_image.spi Settings", "Apply colour profiles", "Turn pictures upright by their orientation tag")
JAPANESE_TEXTS = ("mossfern_image.spiの設定", "カラープロファイルを適用する", "向きのタグに従って画像を正しい向きにする")

# A profile whose first channel is green and second red: a picture's colour
# comes out with red and green exchanged, as no sRGB reading would show it.
SWAPPED = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc"
STORED_COLOUR = (200, 40, 60)
# Stored 16 x 32, tagged to be turned a quarter (tests/fixtures).
TURNED_JPEG = os.path.join(rig.SOURCE, "tests", "fixtures", "jpeg_orientation_6.jpg")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def tagged_png(width, height, rgb, profile):
    """An RGB PNG of one colour whose iCCP chunk holds the profile."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    rows = (b"\0" + bytes(rgb) * width) * height
    iccp = b"swapped\0\0" + zlib.compress(profile)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"iCCP", iccp) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def through_profile(rgb):
    """lcms2's own transicc: the colour through the profile into sRGB, perceptual."""
    out = subprocess.run(["transicc", "-n", "-w", "-i", SWAPPED, "-o", "*sRGB"], input="%d %d %d\n" % rgb,
                         capture_output=True, text=True, check=True).stdout
    numbers = [float(field) for field in out.split()[-3:]]
    return tuple(max(0, min(255, round(n))) for n in numbers)


def read_plugin_settings():
    if not os.path.isfile(PLUGIN_SETTINGS):
        return None
    with open(PLUGIN_SETTINGS, "rb") as stream:
        return stream.read()


def lit_box(shot):
    """(colour of the first lit pixel, width, height of the lit pixels' box)."""
    xs, ys, first = [], [], None
    pixels = shot.pixels
    for y in range(shot.height):
        row = y * shot.width * 3
        for x in range(shot.width):
            at = row + x * 3
            if pixels[at] > 8 or pixels[at + 1] > 8 or pixels[at + 2] > 8:
                if first is None:
                    first = tuple(pixels[at:at + 3])
                xs.append(x)
                ys.append(y)
    if first is None:
        return None
    return first, max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class TestPluginSettingsDialog(DialogTestCase):
    def setUp(self):
        super().setUp()
        self.saved_plugin_settings = read_plugin_settings()
        if self.saved_plugin_settings is not None:
            os.remove(PLUGIN_SETTINGS)
        self.addCleanup(self.restore_plugin_settings)
        self.plugins = saver_run.plugin_folder(self.scratch, saver_run.BUNDLED_PLUGIN)

    def restore_plugin_settings(self):
        if os.path.exists(PLUGIN_SETTINGS):
            os.remove(PLUGIN_SETTINGS)
        if self.saved_plugin_settings is not None:
            with open(PLUGIN_SETTINGS, "wb") as stream:
                stream.write(self.saved_plugin_settings)

    def open_plugin_dialog(self, driver, env_texts=ENGLISH):
        """Starts the saver's dialog on the bundled plug-in and opens the
        plug-in's own; returns its controls by id."""
        write_settings(settings_bytes(plugin=rig.windows_path(self.plugins), picture="Z:\\"))
        driver.start("/c")
        self.assertEqual(driver.items(LIST), (["mossfern_image.spi"], 0))
        self.assertTrue(driver.enabled(SETTING))
        driver.press(SETTING)
        box, controls = driver.popup()
        caption, colour_text, orientation_text = env_texts
        self.assertEqual(box["text"], caption)
        self.assertEqual(box["owner"], "other")  # the saver's dialog
        by_id = {control["id"]: control for control in controls}
        self.assertEqual(by_id[COLOUR_BOX]["text"], colour_text)
        self.assertEqual(by_id[ORIENTATION_BOX]["text"], orientation_text)
        return box, by_id

    def close_saver_dialog(self, driver):
        self.assertTrue(driver.click(2))
        self.assertEqual(driver.wait_exit(), 0)

    def set_switches(self, colour, orientation):
        """Through the dialogs: the plug-in's switches set and OK pressed."""
        with DialogDriver() as driver:
            self.open_plugin_dialog(driver)
            if driver.popup_checked(COLOUR_BOX) != colour:
                driver.popup_toggle(COLOUR_BOX)
            if driver.popup_checked(ORIENTATION_BOX) != orientation:
                driver.popup_toggle(ORIENTATION_BOX)
            driver.popup_click(1)
            self.close_saver_dialog(driver)

    def switches_shown(self):
        with DialogDriver() as driver:
            self.open_plugin_dialog(driver)
            shown = driver.popup_checked(COLOUR_BOX), driver.popup_checked(ORIENTATION_BOX)
            driver.popup_click(2)
            self.close_saver_dialog(driver)
        return shown

    def first_picture(self, name, data):
        """A full-screen run over a folder of this one picture: (the colour
        of its first pixel on the screen, its width, its height), read as
        soon as it is shown, before a second copy could come."""
        pictures = os.path.join(self.scratch, "pictures-" + name)
        os.makedirs(pictures, exist_ok=True)
        with open(os.path.join(pictures, name), "wb") as stream:
            stream.write(data)
        with settings_file.SettingsFile() as settings:
            settings.write(settings_bytes(plugin=rig.windows_path(self.plugins), picture=rig.windows_path(pictures)))
            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                found = []
                rig.wait_until(lambda: found.append(lit_box(rig.Screenshot())) or found[-1] is not None, 30)
                self.assertIsNotNone(found[-1], "no picture was shown")
                self.assertEqual(run.close(), 0)
        return found[-1]

    def expect_colour(self, got, want):
        for channel in range(3):
            self.assertLessEqual(abs(got[channel] - want[channel]), 2, (got, want))

    def test_setting_opens_the_plugin_dialog_in_english_and_japanese(self):
        for env, texts in ((None, ENGLISH), (JAPANESE, JAPANESE_TEXTS)):
            with self.subTest(language="ja" if env else "en"), DialogDriver(env=env) as driver:
                box, _ = self.open_plugin_dialog(driver, texts)
                if env:
                    self.assertEqual(box["ansi"], texts[0].encode("cp932"))
                self.assertEqual(driver.popup_checked(COLOUR_BOX), 1)
                self.assertEqual(driver.popup_checked(ORIENTATION_BOX), 1)
                driver.popup_toggle(COLOUR_BOX)
                driver.popup_click(2)  # Cancel writes nothing
                self.close_saver_dialog(driver)
                self.assertIsNone(read_plugin_settings())

    def test_switches_round_trip_and_off_shows_pictures_as_stored(self):
        with open(SWAPPED, "rb") as stream:
            tagged = tagged_png(40, 30, STORED_COLOUR, stream.read())
        with open(TURNED_JPEG, "rb") as stream:
            turned = stream.read()
        converted = through_profile(STORED_COLOUR)
        self.assertGreater(abs(converted[0] - STORED_COLOUR[0]), 40, "the profile would hardly show")

        self.set_switches(colour=0, orientation=0)
        self.assertEqual(read_plugin_settings(),
                         b"<ColourProfiles>0</ColourProfiles>\r\n<Orientation>0</Orientation>\r\n")
        self.assertEqual(self.switches_shown(), (0, 0))
        colour, _, _ = self.first_picture("tagged.png", tagged)
        self.expect_colour(colour, STORED_COLOUR)
        _, width, height = self.first_picture("turned.jpg", turned)
        self.assertEqual((width, height), (16, 32))

        self.set_switches(colour=1, orientation=1)
        self.assertEqual(read_plugin_settings(),
                         b"<ColourProfiles>1</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n")
        colour, _, _ = self.first_picture("tagged.png", tagged)
        self.expect_colour(colour, converted)
        _, width, height = self.first_picture("turned.jpg", turned)
        self.assertEqual((width, height), (32, 16))

    def test_a_damaged_file_means_the_defaults(self):
        for damaged in (b"\xff\xfe\x00garbage", b"<ColourProfiles>off</ColourProfiles><Orientation>2"):
            with self.subTest(damaged=damaged):
                with open(PLUGIN_SETTINGS, "wb") as stream:
                    stream.write(damaged)
                self.assertEqual(self.switches_shown(), (1, 1))
                self.assertEqual(read_plugin_settings(), damaged)


if __name__ == "__main__":
    unittest.main()
