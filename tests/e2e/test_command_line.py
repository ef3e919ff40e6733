"""What the real Mossfern.scr does with each kind of command line: the
forms that show no window end at once with 0, and so does the password
change."""
import time
import unittest

import rig


class CommandLineTest(unittest.TestCase):
    def assert_ends_without_window(self, *args):
        """The saver ends with 0 within a few seconds and shows no saver
        window while it runs."""
        with rig.saver(*args) as program:
            deadline = time.time() + 15
            while program.running() and time.time() < deadline:
                self.assertFalse(rig.find_windows(name=rig.SAVER_CLASS), "%s showed a window" % (args,))
                time.sleep(0.05)
            self.assertEqual(program.wait(0), 0, "%s did not end with 0" % (args,))
        self.assertEqual(rig.find_window(), 0, "%s left a saver window behind" % (args,))

    def test_invalid_forms(self):
        for args in (("s",), ("",), ("/",), ("-",), ("/x",), ("/5",), ("/x", "77")):
            with self.subTest(args=args):
                self.assert_ends_without_window(*args)

    def test_preview_without_a_parent(self):
        # Without a parent a preview would be a full-screen window that no
        # input may close; a number that is no window (Wine's handles are even)
        # is no parent either.
        for args in (("/p",), ("/p", "0"), ("/p", "0x4D"), ("/p", "987653")):
            with self.subTest(args=args):
                self.assert_ends_without_window(*args)

    def test_password_change_ends(self):
        with rig.DriverWindow("foreground", 60) as owner:
            for args in (("/a",), ("/a", "88"), ("/a", owner.handle)):
                with self.subTest(args=args):
                    self.assert_ends_without_window(*args)
            rig.post(owner.handle, rig.WM_CLOSE)
            self.assertEqual(owner.wait(15), 0)

    def test_settings_forms_end_with_zero(self):
        # The settings dialog shows; Escape closes it.
        for args in ((), ("/c",), ("-C",), ("/c:77",)):
            with self.subTest(args=args), rig.saver(*args) as program:
                def windows():
                    return rig.xdotool("search", "--onlyvisible", "--pid", str(program.process.pid), check=False)
                self.assertTrue(rig.wait_until(lambda: windows() or not program.running(), 20))
                for window in windows():
                    rig.key("Escape", window)
                self.assertEqual(program.wait(15), 0)

if __name__ == "__main__":
    unittest.main()
