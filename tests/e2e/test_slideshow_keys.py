"""The arrow keys and the wheel step at once and set the direction of the
automatic steps; other keys end the run. Steps are followed through the test
plug-in's decode log: with five pictures every step decodes exactly one, and
which one tells the direction.

With the shuffled order o0..o4 the first step (position 1) decodes the
current, next and previous pictures o2, o3, o1. A step forward to position p
decodes o[p+2], a step back o[p].
"""
import time
import unittest

import rig
import show

# How long a step may take to show in the log at most: a key step comes at
# the second idle tick (some 20 ms), an automatic one after 200 ticks of at
# least 10 ms each; both bounds only keep a failing run from hanging.
KEY_STEP_WITHIN = 20
AUTOMATIC_STEP_WITHIN = 60


class TestSlideshowKeys(unittest.TestCase):
    def start(self, show_folder, count=5):
        for i in range(count):
            show_folder.add_picture("p%d" % i, 40 + i, 30, 0x204060 + i)
        saver = rig.saver("/t")
        window = rig.wait_window(name="WindowsScreenSaverClass")
        self.assertIsNotNone(window, "no test window appeared")
        self.assertEqual(len(show_folder.wait_decodes(3, 20)), 3, "the first step did not decode three pictures")
        return saver, window

    def step_by(self, show_folder, action, expected_total, timeout=KEY_STEP_WITHIN):
        """Runs `action` and waits for the step it brings; the decodes, and
        the seconds until the step showed in the log."""
        before = time.time()
        action()
        decodes = show_folder.wait_decodes(expected_total, timeout)
        self.assertEqual(len(decodes), expected_total, "no single decode within %d s" % timeout)
        return decodes, time.time() - before

    def assert_keys_step_at_once(self, key_steps, automatic_steps):
        """A key step comes at once: measured against the automatic steps of
        the same run rather than a fixed time, well within the pause that an
        automatic step waits."""
        self.assertLess(max(key_steps), min(automatic_steps) / 2,
                        "key steps %s, automatic steps %s" % (key_steps, automatic_steps))

    def test_arrows_and_wheel_step_at_once_and_set_the_direction(self):
        with show.Show() as folder:
            saver, window = self.start(folder)
            with saver:
                o2, o3, o1 = folder.decodes()
                keys, automatic = [], []
                decodes, took = self.step_by(folder, lambda: rig.key("Right", window), 4)
                keys.append(took)
                o4 = decodes[3]
                self.assertNotIn(o4, (o1, o2, o3), "Right did not step forward")
                # The automatic step keeps going forward: o0, the one not seen yet.
                decodes, took = self.step_by(folder, lambda: None, 5, AUTOMATIC_STEP_WITHIN)
                automatic.append(took)
                o0 = decodes[4]
                self.assertNotIn(o0, (o1, o2, o3, o4))
                # Left at position 3 goes to 2, decoding only o2.
                decodes, took = self.step_by(folder, lambda: rig.key("Left", window), 6)
                keys.append(took)
                self.assertEqual(decodes[5], o2, "Left did not step back")
                # ... and the automatic steps now go backward: o1.
                decodes, took = self.step_by(folder, lambda: None, 7, AUTOMATIC_STEP_WITHIN)
                automatic.append(took)
                self.assertEqual(decodes[6], o1, "the automatic step did not follow Left")

                # The wheel away from the user steps back (to position 0: o0),
                # toward the user forward (to 1: o3), and the direction stays.
                x, y, width, height = rig.window_geometry(window)
                rig.move_mouse(x + width // 2, y + height // 2)
                decodes, took = self.step_by(folder, lambda: rig.click(4), 8)
                keys.append(took)
                self.assertEqual(decodes[7], o0, "the wheel away from the user did not step back")
                decodes, took = self.step_by(folder, lambda: rig.click(5), 9)
                keys.append(took)
                self.assertEqual(decodes[8], o3, "the wheel toward the user did not step forward")
                decodes, took = self.step_by(folder, lambda: None, 10, AUTOMATIC_STEP_WITHIN)
                automatic.append(took)
                self.assertEqual(decodes[9], o4, "the automatic step did not follow the wheel")
                self.assert_keys_step_at_once(keys, automatic)

                self.assertTrue(saver.running(), "stepping ended the run")
                rig.key("x", window)
                self.assertEqual(saver.wait(15), 0)

    def test_other_key_ends_a_full_screen_run(self):
        with show.Show() as folder:
            folder.add_picture("a", 50, 50, 0xFF0000)
            with rig.saver("/s") as saver:
                self.assertTrue(rig.wait_window(name="WindowsScreenSaverClass"))
                self.assertGreaterEqual(len(folder.wait_decodes(3, 20)), 3)
                rig.key("Right")
                self.assertGreaterEqual(len(folder.wait_decodes(6, KEY_STEP_WITHIN)), 6, "Right did not step")
                self.assertTrue(saver.running(), "Right ended the full-screen run")
                rig.key("a")
                self.assertEqual(saver.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
