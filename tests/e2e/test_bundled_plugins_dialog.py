"""The settings dialog of the saver and the plug-ins as the release lays
them out (one folder, the saver's own, which is the plug-in folder while
the settings name none): the plug-in list holds both bundled plug-ins, each
one's About is its own box with its own credits, and their settings
dialogs, one after the other in one session, share one settings file: a
change made in one shows in the other, and neither's OK undoes the other's."""
import os
import shutil
import unittest

import rig
from dialog_driver import DialogDriver
from dialog_fixtures import DialogTestCase, settings_bytes, write_settings

SETTING, ABOUT, LIST = 1006, 1007, 1005
COLOUR_BOX, ORIENTATION_BOX = 101, 102
PLUGIN_SETTINGS = os.path.join(rig.local_appdata(), "Mossfernspi.txt")


def plugin_settings_text(colour, orientation):
    return b"<ColourProfiles>%d</ColourProfiles>\r\n<Orientation>%d</Orientation>\r\n" % (colour, orientation)


def read_plugin_settings():
    if not os.path.isfile(PLUGIN_SETTINGS):
        return None
    with open(PLUGIN_SETTINGS, "rb") as stream:
        return stream.read()
CREDITS = {
    "mossfern_image.spi": ["Mossfern image plug-in", "libjpeg-turbo 2.1.5", "libpng 1.6.39", "giflib 5.2.1",
                           "libtiff 4.5.0", "libwebp 1.2.4", "libjxl 0.7.0", "highway 1.0.3", "brotli 1.0.9"],
    "mossfern_heif.spi": ["Mossfern HEIF plug-in", "libheif 1.15.1 (GNU LGPL 3.0)",
                          "libde265 1.0.11 (GNU LGPL 3.0)", "dav1d 1.0.0 (BSD 2-clause)"],
}


class TestBundledPlugins(DialogTestCase):
    def release(self):
        """Mossfern.scr with both bundled plug-ins beside it; the saver's path."""
        release = self.folder("release")
        for name in ["Mossfern.scr"] + sorted(CREDITS):
            shutil.copyfile(os.path.join(rig.BUILD, name), os.path.join(release, name))
        return os.path.join(release, "Mossfern.scr")

    def test_both_are_listed_and_each_about_shows_its_credits(self):
        saver = self.release()
        with DialogDriver() as driver:
            write_settings(settings_bytes(picture="Z:\\"))
            driver.start("/c", saver=saver)
            names, _ = driver.items(LIST)
            self.assertEqual(sorted(names), sorted(CREDITS))
            for index, name in enumerate(names):
                with self.subTest(name):
                    driver.select(LIST, index)
                    driver.press(ABOUT)
                    box, controls = driver.popup()
                    self.assertEqual(box["text"], name)
                    text = "\n".join(control["text"] for control in controls)
                    for credit in CREDITS[name]:
                        self.assertIn(credit, text)
                    driver.popup_click(1)
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


    def test_each_plugin_dialog_shows_the_others_change_and_keeps_it(self):
        saved = read_plugin_settings()
        if saved is not None:
            os.remove(PLUGIN_SETTINGS)

        def restore():
            if os.path.exists(PLUGIN_SETTINGS):
                os.remove(PLUGIN_SETTINGS)
            if saved is not None:
                with open(PLUGIN_SETTINGS, "wb") as stream:
                    stream.write(saved)
        self.addCleanup(restore)
        saver = self.release()
        with DialogDriver() as driver:
            write_settings(settings_bytes(picture="Z:\\"))
            driver.start("/c", saver=saver)
            names, _ = driver.items(LIST)
            index = {name: names.index(name) for name in CREDITS}

            def plugin_dialog(name):
                """Opens the plug-in's settings; (colour, orientation) as shown."""
                driver.select(LIST, index[name])
                self.assertTrue(driver.enabled(SETTING))
                driver.press(SETTING)
                box, _ = driver.popup()
                self.assertEqual(box["text"], name + " Settings")
                return driver.popup_checked(COLOUR_BOX), driver.popup_checked(ORIENTATION_BOX)

            # Each plug-in's dialog first opens on the defaults (no file) and
            # is cancelled, so both plug-ins have read the file once before
            # either writes it.
            steps = [
                # (plug-in, switch to clear or None, what it shows, button, the file after it)
                ("mossfern_heif.spi", None, (1, 1), 2, None),
                ("mossfern_image.spi", None, (1, 1), 2, None),
                ("mossfern_image.spi", COLOUR_BOX, (1, 1), 1, plugin_settings_text(0, 1)),
                ("mossfern_heif.spi", None, (0, 1), 1, plugin_settings_text(0, 1)),
                ("mossfern_heif.spi", ORIENTATION_BOX, (0, 1), 1, plugin_settings_text(0, 0)),
                ("mossfern_image.spi", None, (0, 0), 1, plugin_settings_text(0, 0)),
            ]
            for name, toggle, shown, button, written in steps:
                with self.subTest(plugin=name, toggle=toggle, button=button):
                    self.assertEqual(plugin_dialog(name), shown)
                    if toggle:
                        driver.popup_toggle(toggle)
                    driver.popup_click(button)
                    # The plug-in writes the file once its dialog has gone.
                    self.assertTrue(rig.wait_until(lambda: read_plugin_settings() == written, 20),
                                    read_plugin_settings())
            self.assertTrue(driver.click(2))
            self.assertEqual(driver.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
