"""The settings dialog of the saver and the plug-ins as the release lays
them out (one folder, the saver's own, which is the plug-in folder while
the settings name none): the plug-in list holds both bundled plug-ins, and
each one's About is its own box with its own credits."""
import os
import shutil
import unittest

import rig
from dialog_driver import DialogDriver
from dialog_fixtures import DialogTestCase, settings_bytes, write_settings

ABOUT, LIST = 1007, 1005
CREDITS = {
    "mossfern_image.spi": ["Mossfern image plug-in", "libjpeg-turbo 2.1.5", "libpng 1.6.39", "giflib 5.2.1",
                           "libtiff 4.5.0", "libwebp 1.2.4", "libjxl 0.7.0", "highway 1.0.3", "brotli 1.0.9"],
    "mossfern_heif.spi": ["Mossfern HEIF plug-in", "libheif 1.15.1 (GNU LGPL 3.0)",
                          "libde265 1.0.11 (GNU LGPL 3.0)", "dav1d 1.0.0 (BSD 2-clause)"],
}


class TestBundledPlugins(DialogTestCase):
    def test_both_are_listed_and_each_about_shows_its_credits(self):
        release = self.folder("release")
        for name in ["Mossfern.scr"] + sorted(CREDITS):
            shutil.copyfile(os.path.join(rig.BUILD, name), os.path.join(release, name))
        with DialogDriver() as driver:
            write_settings(settings_bytes(picture="Z:\\"))
            driver.start("/c", saver=os.path.join(release, "Mossfern.scr"))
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


if __name__ == "__main__":
    unittest.main()
