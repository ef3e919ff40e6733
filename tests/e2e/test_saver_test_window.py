"""The test window (/t): a captioned window that mouse moves and deactivation
leave open and that a key, a mouse button or its close button end."""
import time
import unittest

import rig
import show


def setUpModule():
    # Small black pictures: the saver steps through them, which the tests
    # wait for, and the screen stays black.
    global black_show
    black_show = show.black_show()


def tearDownModule():
    black_show.__exit__(None, None, None)


class TestWindowTest(unittest.TestCase):
    def start(self):
        self.saver = rig.saver("/t")
        self.addCleanup(self.saver.close)
        self.window = rig.wait_saver_window(self.saver)
        self.assertTrue(self.window, "no test window appeared")
        return self.window

    def assert_ends(self, how):
        self.assertTrue(rig.closes(self.saver, self.window), "%s did not end the test window" % how)
        self.assertEqual(self.saver.wait(15), 0)

    def client_centre(self):
        x, y, width, height = rig.WindowInfo(self.window).rect
        return x + width // 2, y + height // 2

    def test_captioned_window_that_moves_and_deactivation_leave_open(self):
        window = self.start()
        info = rig.WindowInfo(window)
        self.assertEqual(info.class_name, rig.SAVER_CLASS)
        self.assertEqual(info.title, rig.SAVER_CLASS)
        self.assertEqual(info.style & rig.WS_CAPTION, rig.WS_CAPTION)
        self.assertFalse(info.style & (rig.WS_POPUP | rig.WS_CHILD))
        self.assertFalse(info.exstyle & rig.WS_EX_TOPMOST)
        self.assertEqual(info.parent, 0)
        self.assertFalse(rig.screensaver_running(), "a test window set the running flag")

        x, y = self.client_centre()
        for step in range(12):
            rig.move_mouse(x - 120 + 20 * step, y - 60 + 10 * step)
            time.sleep(0.05)
        self.assertTrue(black_show.stays_open_after(self.saver, window, show.arrow_key),
                        "mouse moves ended the test window")
        with rig.DriverWindow("foreground", 60) as other:
            # The keyboard is the other window's now; the saver learns of the
            # deactivation from its own X connection, which it reads before
            # any posted message.
            self.assertTrue(black_show.stays_open_after(self.saver, window, show.posted_arrow(window)),
                            "deactivation ended the test window")
            rig.post(other.handle, rig.WM_CLOSE)
            self.assertEqual(other.wait(15), 0)
        rig.key("x")
        self.assert_ends("a key")

    def test_system_key_and_click_end_it(self):
        for name, press in (("F10", lambda: rig.key("F10")), ("left button", lambda: rig.click(1))):
            with self.subTest(name):
                self.start()
                rig.move_mouse(*self.client_centre())
                time.sleep(0.15)
                press()
                self.assert_ends(name)

    def test_close_button_ends_it(self):
        window = self.start()
        button = rig.driver("closebutton", window)
        self.assertEqual(button.get("found"), "1", "no close button in the caption")
        rig.move_mouse(int(button["x"]), int(button["y"]))
        time.sleep(0.15)
        rig.click(1)
        self.assert_ends("the close button")


if __name__ == "__main__":
    unittest.main()
