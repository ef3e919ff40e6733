"""A run's beginning and end: the settings file is written back on every run
(the first run creates it with the saver's defaults), and a run closed while
a large scan still runs ends cleanly within the scan wait."""
import os
import time
import unittest

import rig
import settings_file
import show


def settings_lines():
    with open(rig.settings_path(), "rb") as stream:
        return stream.read().split(b"\r\n")


class TestSlideshowRun(unittest.TestCase):
    def run_briefly(self, *args):
        with rig.saver("/t", *args) as saver:
            window = rig.wait_saver_window(saver)
            self.assertTrue(window, "no test window appeared")
            # Posted, so the key needs no keyboard focus, which a new window on
            # Xvfb may not have yet.
            self.assertEqual(rig.post(window, rig.WM_KEYDOWN, ord("X")), 1)
            self.assertEqual(saver.wait(15), 0)

    def test_first_run_creates_the_settings_and_every_run_rewrites_them(self):
        settings_file.remove_settings()
        self.addCleanup(settings_file.remove_settings)
        self.run_briefly()
        lines = settings_lines()
        self.assertEqual(len(lines), 5, lines)  # four lines, each ending in CR LF
        self.assertEqual(lines[0], b"<Plugin></Plugin>")
        self.assertTrue(lines[1].startswith(b"<Picture>") and lines[1].endswith(b"</Picture>"))
        self.assertGreater(len(lines[1]), len(b"<Picture></Picture>"), "no default picture folder")
        self.assertEqual(lines[2:], [b"<NG></NG>", b"<OK></OK>", b""])

        # Elements in another order, with text around them: written back in
        # the saver's own four lines.
        with open(rig.settings_path(), "wb") as stream:
            stream.write(b"junk<OK>cat</OK>\n<NG>dog</NG><Picture>Z:\\nowhere</Picture>")
        self.run_briefly()
        self.assertEqual(settings_lines(), [b"<Plugin></Plugin>", b"<Picture>Z:\\nowhere</Picture>",
                                            b"<NG>dog</NG>", b"<OK>cat</OK>", b""])

    def test_closed_during_a_large_scan_ends_within_the_wait(self):
        # A scan of some 25 s: closing must not wait for its end, nor free
        # what it uses while it runs.
        with show.Show() as folder:
            show.make_tree(folder.pictures, files=100000, extension=".mfz")
            folder.add_picture("only", 60, 40, 0x336699)
            show.slow_the_scan(folder.plugins)
            settings_file.write_settings(settings_file.settings_bytes(
                plugin=rig.windows_path(folder.plugins), picture=rig.windows_path(folder.pictures), ok="only"))
            with rig.saver("/t") as saver:
                window = rig.wait_window(name="WindowsScreenSaverClass")
                self.assertIsNotNone(window)
                rig.key("x", window)
                started = time.time()
                self.assertEqual(saver.wait(60), 0, "the run did not end")
                # The 6 s wait, the stop and some start-up slack.
                self.assertLess(time.time() - started, 15, "the run waited for the scan to end")
            self.assertEqual(folder.decodes(), [], "the scan ended before the run")
            self.assertEqual(settings_lines()[3], b"<OK>only</OK>", "settings not written")


if __name__ == "__main__":
    unittest.main()
