"""The settings dialog's row for shrinking large pictures: the check box, the
number edit with its up-down control and the text after them; what they show
for the settings file's Fit element and what OK writes; a file without the
element coming back byte for byte; and the dialog at 144 DPI keeping every
control inside it and none over another."""
import os
import unittest

import monitors
import rig
from dialog_driver import JAPANESE, DialogDriver
from dialog_fixtures import DialogTestCase, read_settings, settings_bytes, write_settings

FOUR = settings_bytes(plugin="Z:\\spi", picture="Z:\\photos", ng="x", ok="y")
SCREENSHOTS = os.path.join(rig.BUILD, "e2e-screenshots")


def fit_line(percent):
    return b"<Fit>%d</Fit>\r\n" % percent


class TestFitRow(DialogTestCase):
    def open(self, driver):
        driver.start("/c")
        return {control["id"]: control for control in driver.controls()}

    def test_the_row_shows_the_files_value_and_ok_writes_it_back(self):
        write_settings(FOUR + fit_line(40))
        with DialogDriver() as driver:
            controls = self.open(driver)
            self.assertEqual(controls[1010]["text"], "Shrink &large pictures to")
            self.assertEqual(controls[1012]["class"].lower(), "msctls_updown32")
            self.assertIn("% of the screen", [c["text"] for c in driver.controls() if c["id"] == -1])
            self.assertEqual(driver.checked(1010), 1)
            self.assertEqual(driver.get(1011), "40")
            self.assertTrue(controls[1011]["enabled"])
            self.assertEqual(driver.updown(1012), (1011, 1, 100))
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        self.assertEqual(read_settings(), FOUR + fit_line(40))

    def test_ticking_shows_a_hundred_and_ok_writes_what_the_edit_holds(self):
        write_settings(FOUR)
        with DialogDriver() as driver:
            controls = self.open(driver)
            self.assertEqual(driver.checked(1010), 0)
            self.assertEqual(driver.get(1011), "")
            self.assertFalse(controls[1011]["enabled"])
            self.assertTrue(driver.click(1010))
            self.assertEqual(driver.checked(1010), 1)
            self.assertEqual(driver.get(1011), "100")
            self.assertTrue(driver.enabled(1011))
            driver.set(1011, "25")
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        self.assertEqual(read_settings(), FOUR + fit_line(25))

    def test_a_file_without_fit_comes_back_byte_for_byte(self):
        for ticks in (0, 2):  # untouched, and ticked then cleared again
            with self.subTest(ticks=ticks):
                write_settings(FOUR)
                with DialogDriver() as driver:
                    self.open(driver)
                    for _ in range(ticks):
                        self.assertTrue(driver.click(1010))
                    self.assertEqual(driver.checked(1010), 0)
                    self.assertTrue(driver.click(1))
                    self.assertEqual(driver.wait_exit(), 0)
                self.assertEqual(read_settings(), FOUR)

    def test_clearing_keeps_the_value_for_the_next_tick_and_writes_zero(self):
        write_settings(FOUR + fit_line(30))
        with DialogDriver() as driver:
            self.open(driver)
            driver.set(1011, "35")
            self.assertTrue(driver.click(1010))
            self.assertEqual(driver.get(1011), "")
            self.assertFalse(driver.enabled(1011))
            self.assertTrue(driver.click(1010))
            self.assertEqual(driver.get(1011), "35")
            self.assertTrue(driver.click(1010))
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        # The file had an element, so the cleared box writes one: 0, off.
        self.assertEqual(read_settings(), FOUR + fit_line(0))

    def test_a_value_past_the_range_is_taken_into_it(self):
        for typed, written in (("500", 100), ("0", 1), ("", 100)):
            with self.subTest(typed=typed):
                write_settings(FOUR + fit_line(50))
                with DialogDriver() as driver:
                    self.open(driver)
                    driver.set(1011, typed)
                    self.assertTrue(driver.click(1))
                    self.assertEqual(driver.wait_exit(), 0)
                self.assertEqual(read_settings(), FOUR + fit_line(written))

    def test_the_japanese_row(self):
        write_settings(FOUR + fit_line(60))
        with DialogDriver(JAPANESE) as driver:
            controls = self.open(driver)
            self.assertEqual(controls[1010]["text"], "大きな画像を縮小(&L)")
            self.assertIn("% (画面比)", [c["text"] for c in driver.controls() if c["id"] == -1])
            self.assertEqual(driver.get(1011), "60")
            self.assertTrue(driver.click(1))
            self.assertEqual(driver.wait_exit(), 0)
        self.assertEqual(read_settings(), FOUR + fit_line(60))


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class TestDialogAt144Dpi(unittest.TestCase):
    """Wine draws every program as if it were DPI-aware, so what a scaled
    display changes here is the dialog's own layout: its units grow with the
    system font."""

    def layout(self, env=None):
        """(the dialog's client size, its controls) with a settings file that
        ticks the row, so every control of it is shown enabled."""
        saved = read_settings()
        write_settings(FOUR + fit_line(80))
        try:
            with DialogDriver(env) as driver:
                driver.start("/c")
                client = driver.dialog()["client"]
                controls = driver.controls()
                os.makedirs(SCREENSHOTS, exist_ok=True)
                rig.Screenshot(os.path.join(SCREENSHOTS, "settings_dialog_%ddpi%s.png" % (
                    self.dpi, "_ja" if env else "_en")))
                driver.click(2)
                driver.wait_exit()
        finally:
            if saved is None:
                os.remove(rig.settings_path())
            else:
                write_settings(saved)
        return client, controls

    def check(self, client, controls):
        width, height = client
        rects = [(c["id"], c["class"], c["rect"]) for c in controls]
        for control_id, kind, (left, top, right, bottom) in rects:
            with self.subTest(control=control_id, kind=kind):
                self.assertTrue(0 <= left < right <= width and 0 <= top < bottom <= height,
                                "%s %d at %s is not inside %s" % (kind, control_id, (left, top, right, bottom),
                                                                  client))
        for i, (id_a, kind_a, a) in enumerate(rects):
            for id_b, kind_b, b in rects[i + 1:]:
                if {id_a, id_b} == {1011, 1012}:
                    # The up-down sits on its buddy's right edge and shares
                    # the edit's border (2 pixels under Wine), as it is made to.
                    edit, updown = (a, b) if id_a == 1011 else (b, a)
                    self.assertLessEqual(edit[2] - updown[0], 3, "the arrows lie over the number")
                    self.assertLess(edit[0], updown[0])
                    continue
                if {id_a, id_b} == {1013, 1014}:
                    # The two notes under the plug-in folder share one place:
                    # the dialog shows one of them at most.
                    self.assertEqual(a, b)
                    continue
                self.assertFalse(overlaps(a, b), "%s %d %s lies over %s %d %s" % (kind_a, id_a, a, kind_b, id_b, b))

    def test_every_control_stays_inside_and_none_lies_over_another(self):
        languages = (("english", None), ("japanese", JAPANESE))
        # At 96 DPI only the size is taken, for the growth below: there the
        # Japanese plug-in folder's label, 7 + 53 units wide beside the edit
        # at 60, rounds one pixel into it, as it always has.
        self.dpi = 96
        normal = {name: self.layout(env) for name, env in languages}
        self.dpi = 144
        with monitors.OwnRig({"MOSSFERN_DPI": "144"}):
            for name, env in languages:
                client, controls = self.layout(env)
                with self.subTest(language=name, dpi=144):
                    # The larger DPI took: the dialog grew with its font.
                    self.assertGreater(client[0], normal[name][0][0] * 1.3)
                    self.check(client, controls)


if __name__ == "__main__":
    unittest.main()
