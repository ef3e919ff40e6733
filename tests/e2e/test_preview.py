"""The preview (/p <window>): a child of another process's window, which no
input ends and whose parent's destruction ends the saver."""
import time
import unittest

import rig
import show


def setUpModule():
    # Small black pictures: the saver steps through them, which the tests
    # wait for.
    global black_show
    black_show = show.black_show()


def tearDownModule():
    black_show.__exit__(None, None, None)


class PreviewTest(unittest.TestCase):
    def start(self, width=240, height=180):
        self.parent = rig.DriverWindow("parent", width, height, 90)
        self.addCleanup(self.parent.close)
        self.saver = rig.saver("/p", self.parent.handle)
        self.addCleanup(self.saver.close)
        self.window = rig.wait_saver_window(self.saver, parent=self.parent.handle)
        self.assertTrue(self.window, "no preview window appeared")
        return self.window

    def destroy_parent_and_expect_the_end(self):
        self.assertEqual(rig.post(self.parent.handle, rig.WM_CLOSE), 1)
        self.assertEqual(self.parent.wait(15), 0, "the parent window was not destroyed")
        self.assertEqual(self.saver.wait(15), 0, "the saver did not end with 0 after its parent went")

    def test_child_of_the_parent_that_no_input_ends(self):
        window = self.start(240, 180)
        info = rig.WindowInfo(window)
        self.assertEqual(info.class_name, rig.SAVER_CLASS)
        self.assertEqual(info.parent, self.parent.handle)
        self.assertTrue(info.style & rig.WS_CHILD)
        parent = rig.WindowInfo(self.parent.handle)
        self.assertEqual(info.client, parent.client)
        self.assertEqual(info.rect, parent.rect)
        self.assertFalse(rig.screensaver_running(), "a preview set the running flag")
        # No pixel check: Wine 8 shows nothing that a child window draws
        # inside another process's window.
        x, y, width, height = info.rect

        # Real input over the child, then what only messages can bring: keys
        # (the keyboard focus is the parent's) and the system's notices.
        for step in range(10):
            rig.move_mouse(x + 10 + 20 * step, y + 10 + 15 * step)
            time.sleep(0.05)
        rig.click(1)
        rig.click(3)
        posts = ((rig.WM_KEYDOWN, ord("X"), 0), (rig.WM_LBUTTONDOWN, 1, 0),
                 (rig.WM_ACTIVATEAPP, 0, 0), (rig.WM_POWERBROADCAST, rig.PBT_APMSUSPEND, 0))
        for message, wparam, lparam in posts:
            self.assertEqual(rig.post(window, message, wparam, lparam), 1)
        for step in range(10):
            rig.post(window, rig.WM_MOUSEMOVE, 0, ((5 + step) << 16) | (7 * step))
        # The marker is posted too: real input over the child comes through
        # the parent's process, so nothing orders it against the saver's own
        # queue, and it was given first.
        self.assertTrue(black_show.stays_open_after(self.saver, window, show.posted_arrow(window)),
                        "input ended the preview")
        self.destroy_parent_and_expect_the_end()


if __name__ == "__main__":
    unittest.main()
