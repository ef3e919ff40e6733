"""DLLs planted beside a copy of the saver under system DLLs' names, as they
would lie in a Downloads folder: winmm.dll (which the saver needs),
version.dll and uxtheme.dll (which system libraries load on a program's
behalf) and mpr.dll (the password change's). Each override n,b makes Wine
look for the DLL as Windows does, in the program's folder first. A plant
that is loaded leaves a marker named after itself (tests/drivers/planted_dll.cpp).
A program that loads the names bare gets every plant; the saver runs none
that the platform's own libraries do not load before a program's first line.

That exception is Wine's: its user32 imports version.dll, so every program
with a window gets a planted one as the process starts, before any code of
its own could change the search, and Wine 8 ignores the load flags a program
can set in its image for that. Windows' user32 imports no version.dll."""
import os
import shutil
import tempfile
import unittest

import dialog_driver
import rig
import show

PLANTED = os.path.join(rig.BUILD, "tests", "planted.dll")
PLANTS = ("mpr.dll", "uxtheme.dll", "version.dll", "winmm.dll")
VK_X = 0x58
CANCEL = 2
PICTURE_FOLDER_BUTTON = 1002


class PlantedDllTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mossfern-planted-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        for program in (rig.SAVER, rig.DRIVER):
            shutil.copy(program, self.folder)
        for name in PLANTS:
            shutil.copyfile(PLANTED, os.path.join(self.folder, name))
        self.saver = os.path.join(self.folder, "Mossfern.scr")
        self.markers = os.path.join(self.folder, "markers")
        os.makedirs(self.markers)
        self.env = {"MOSSFERN_PLANTED_MARKERS": rig.windows_path(self.markers),
                    "WINEDLLOVERRIDES": "mscoree,mshtml=;%s=n,b" % ",".join(name[:-4] for name in PLANTS)}
        # One picture, so a run shows that it got as far as decoding.
        self.show = show.Show()
        self.addCleanup(self.show.__exit__, None, None, None)
        self.show.add_picture("red", 64, 48, 0xC00000)

    def ran(self):
        """The plants loaded so far (file names as loaded, in lower case);
        clears the markers."""
        names = sorted(name.lower() for name in os.listdir(self.markers))
        for name in os.listdir(self.markers):
            os.remove(os.path.join(self.markers, name))
        return names

    def start_loads(self):
        """The plants that a program of ours gets from the platform's own
        libraries as it starts: the window driver asked for nothing but a
        system flag."""
        with rig.Program(os.path.join(self.folder, "window_driver.exe"), "running", env=self.env) as driver:
            self.assertEqual(driver.wait(15), 0)
        return self.ran()

    def assert_ran_none(self, what):
        """No plant ran in the saver but what any program gets at its start."""
        ran = self.ran()
        self.assertEqual([name for name in ran if name not in self.start_loads()], [], what)

    def test_a_bare_name_gets_the_plants(self):
        for name in PLANTS:
            with rig.Program(os.path.join(self.folder, "window_driver.exe"), "loadlibrary", name,
                             env=self.env) as driver:
                self.assertEqual(driver.wait(15), 0)
        self.assertEqual(self.ran(), sorted(PLANTS))

    def test_window_modes_run_none(self):
        for switch in ("/s", "/t"):
            with self.subTest(switch=switch), rig.Program(self.saver, switch, env=self.env) as saver:
                window = rig.wait_saver_window(saver)
                self.assertTrue(window, "no saver window")
                self.assertIn("red", self.show.wait_decodes(1, 30), "the saver showed no picture")
                rig.post(window, rig.WM_KEYDOWN, VK_X)
                self.assertEqual(saver.wait(20), 0)
                self.assert_ran_none(switch)
                os.remove(self.show.log)

    def test_settings_dialog_runs_none(self):
        with dialog_driver.DialogDriver(env=self.env) as driver:
            driver.start("/c", saver=self.saver)
            # The folder picker brings the shell's own libraries in.
            driver.press(PICTURE_FOLDER_BUTTON)
            driver.popup()
            driver.popup_click(CANCEL)
            self.assertTrue(driver.click(CANCEL))
            self.assertEqual(driver.wait_exit(), 0)
        self.assert_ran_none("the settings dialog")

    def test_password_change_runs_none(self):
        with rig.Program(self.saver, "/a", "88", env=self.env) as saver:
            self.assertEqual(saver.wait(15), 0)
        self.assert_ran_none("/a")


if __name__ == "__main__":
    unittest.main()
