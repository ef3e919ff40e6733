"""The full-screen saver (/s): its window, the system's running flag, and
which inputs end it."""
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


class FullScreenTest(unittest.TestCase):
    def start(self):
        """Starts /s and waits until its loop runs (the running flag is set
        just before the loop starts)."""
        self.saver = rig.saver("/s")
        self.addCleanup(self.saver.close)
        self.window = rig.wait_saver_window(self.saver)
        self.assertTrue(self.window, "no full-screen window appeared")
        self.assertTrue(rig.wait_until(rig.screensaver_running, 10), "the running flag was never set")
        return self.window

    def assert_ends(self, how):
        self.assertTrue(rig.closes(self.saver, self.window), "%s did not end the saver" % how)
        self.assertEqual(self.saver.wait(15), 0)
        self.assertFalse(rig.screensaver_running(), "the running flag outlived the saver")

    def test_window_is_topmost_screen_sized_and_flags_the_run(self):
        self.assertFalse(rig.screensaver_running(), "the running flag was set before the run")
        # A grey window of another process at (100, 80), which the saver
        # must cover.
        with rig.DriverWindow("parent", 300, 200, 60) as below:
            self.assertNotEqual(rig.Screenshot().pixel(250, 180), (0, 0, 0))
            window = self.start()
            info = rig.WindowInfo(window)
            self.assertEqual(info.class_name, rig.SAVER_CLASS)
            self.assertEqual(info.title, rig.SAVER_CLASS)
            self.assertTrue(info.style & rig.WS_POPUP)
            self.assertFalse(info.style & rig.WS_CAPTION)
            self.assertTrue(info.exstyle & rig.WS_EX_TOPMOST)
            self.assertEqual(info.rect, (0, 0) + info.screen)
            self.assertEqual(info.screen, rig.screen_size())
            shot = rig.Screenshot()
            for x, y in ((0, 0), (250, 180), (shot.width - 1, shot.height - 1)):
                self.assertEqual(shot.pixel(x, y), (0, 0, 0), "pixel %d,%d" % (x, y))
            rig.key("x")
            self.assert_ends("a key")
            rig.post(below.handle, rig.WM_CLOSE)
            self.assertEqual(below.wait(15), 0)

    def test_system_key_and_mouse_buttons_end_it(self):
        for name, press in (("F10", lambda: rig.key("F10")),
                            ("left button", lambda: rig.click(1)),
                            ("right button", lambda: rig.click(3))):
            with self.subTest(name):
                self.start()
                press()
                self.assert_ends(name)

    def test_sixth_move_to_a_new_position_ends_it(self):
        window = self.start()
        # The window may get a move at the standing pointer as it appears;
        # once that is handled, one more move there makes sure exactly one
        # move has counted.
        self.assertTrue(black_show.stays_open_after(self.saver, window, show.arrow_key), "the saver ended at its start")
        x, y = rig.mouse_location()
        rig.post(window, rig.WM_MOUSEMOVE, 0, (y << 16) | x)
        positions = [(100 + 40 * step, 120 + 30 * step) for step in range(5)]
        for number, (x, y) in enumerate(positions[:4], start=2):
            rig.move_mouse(x, y)
            time.sleep(0.15)  # one X event at a time, so Wine merges none
            if number == 2:
                # What the system sends at a standing pointer: repeats of
                # the same position, which never count.
                rig.post(window, rig.WM_MOUSEMOVE, 0, (y << 16) | x, count=20)
        self.assertTrue(black_show.stays_open_after(self.saver, window, show.arrow_key), "five moves ended the saver")
        self.assertTrue(rig.screensaver_running())
        rig.move_mouse(*positions[4])
        self.assert_ends("the sixth move")

    def test_screen_save_and_close_commands_do_nothing(self):
        window = self.start()
        for command in (rig.SC_SCREENSAVE, rig.SC_CLOSE):
            self.assertEqual(rig.send(window, rig.WM_SYSCOMMAND, command), 0)
        self.assertTrue(black_show.stays_open_after(self.saver, window, show.arrow_key),
                        "a system command ended the saver")
        self.assertTrue(rig.screensaver_running())
        rig.key("x")
        self.assert_ends("a key after the system commands")

    def test_deactivation_ends_it(self):
        self.start()
        with rig.DriverWindow("foreground", 60) as other:
            self.assert_ends("another application's window")
            rig.post(other.handle, rig.WM_CLOSE)
            self.assertEqual(other.wait(15), 0)

    def test_close_from_outside_ends_it(self):
        window = self.start()
        self.assertEqual(rig.post(window, rig.WM_CLOSE), 1)
        self.assert_ends("WM_CLOSE")


if __name__ == "__main__":
    unittest.main()
