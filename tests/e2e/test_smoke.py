"""The saver starts in its test window and a key press ends it with 0."""
import unittest

import rig


class TestWindowSmoke(unittest.TestCase):
    def test_key_ends_test_window(self):
        with rig.saver("/t") as saver:
            window = rig.wait_window(name="WindowsScreenSaverClass")
            self.assertIsNotNone(window, "no test window appeared")
            rig.key("x", window)
            self.assertEqual(saver.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
