"""The misbehaving test plug-ins in the settings dialog: "&Setting" and
"&About" on a plug-in whose ConfigurationDlg faults (an access violation) or
never returns leave the dialog answering -- its window takes a message within
a bound, a change of the plug-in list reaches the dialog's own handler (which
turns "&Setting" off for a plug-in without ConfigurationDlg and on again for
one with it), an edit takes a new text -- and OK then writes the settings
file with that text and ends the saver with 0, leaving no process of the run
behind."""
import os
import unittest

import misbehaving_plugins
import rig
import run_processes
from dialog_driver import DialogDriver, DriverError
from dialog_fixtures import DialogTestCase, install_plugin, read_settings, settings_bytes, write_settings

SETTING, ABOUT, LIST, OK_WORDS = 1006, 1007, 1005, 1003
FAULTS = (("access violation", "fault=access"), ("never returns", "fault=hang"))
BUTTONS = (("&Setting", SETTING, 1), ("&About", ABOUT, 0))
DESCRIPTION = "Misbehaving test plug-in"
# How long the dialog's window may take to answer a message: the saver's
# dialog answers in milliseconds; a frozen one never does.
ANSWER_MS = 5000
CALLED_WITHIN = 30


class TestMisbehavingPluginsDialog(DialogTestCase):
    def log_lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="latin-1") as stream:
            return stream.read().splitlines()

    def test_setting_and_about_on_a_faulting_or_hanging_plugin_leave_the_dialog_answering(self):
        for fault, switch in FAULTS:
            for button, button_id, function in BUTTONS:
                with self.subTest(fault=fault, button=button):
                    self.check(fault, switch, button_id, function)

    def check(self, fault, switch, button_id, function):
        folder = self.folder("plugins-%s-%d" % (switch[6:], function))
        self.log = os.path.join(folder, "bad.log")
        misbehaving_plugins.install(folder, "bad.spi", ["info1=" + DESCRIPTION, switch, "fault_in=ConfigurationDlg"],
                                    self.log)
        install_plugin(folder, "plain.spi", with_config=False, info1="Plain test plug-in")
        write_settings(settings_bytes(plugin=rig.windows_path(folder), picture="Z:\\"))
        words = "after %s" % fault
        mark = run_processes.RunMark()
        with DialogDriver(env=mark.env()) as driver:
            try:
                driver.start("/c")
                names, _ = driver.items(LIST)
                self.assertEqual(sorted(names), ["bad.spi", "plain.spi"])
                driver.select(LIST, names.index("bad.spi"))
                self.assertTrue(driver.enabled(SETTING))
                driver.press(button_id)
                self.assertTrue(rig.wait_until(lambda: "ConfigurationDlg %d" % function in self.log_lines(),
                                               CALLED_WITHIN), "the plug-in was never called")
                if function == 0 and fault == "access violation":
                    # An about call that failed answers -1, which shows the
                    # plug-in's description.
                    _, controls = driver.popup()
                    self.assertIn(DESCRIPTION, [control["text"] for control in controls])
                    driver.popup_click(1)
                answered, milliseconds = driver.answers(ANSWER_MS)
                print("%s, %s: the dialog answered %s after %d ms" % (
                    fault, "About" if function == 0 else "Setting", "yes" if answered else "no", milliseconds))
                self.assertTrue(answered, "the dialog did not answer within %d ms" % ANSWER_MS)
                # Each choice shows the chosen plug-in's "&Setting" through the
                # dialog's own handler: off for one without ConfigurationDlg,
                # on again for the misbehaving one.
                for name, usable in (("plain.spi", False), ("bad.spi", True)):
                    driver.select(LIST, names.index(name))
                    self.assertEqual(driver.enabled(SETTING), usable, "the dialog did not take the choice of " + name)
                driver.set(OK_WORDS, words)
                self.assertEqual(driver.get(OK_WORDS), words)
                self.assertTrue(driver.click(1), "OK did not return")
                # OK's handler has written the file by the time the click returns.
                self.assertEqual(read_settings(),
                                 settings_bytes(plugin=rig.windows_path(folder), picture="Z:\\", ok=words))
                try:
                    code = driver.wait_exit()
                except DriverError:
                    code = None
                self.assertEqual(code, 0, "the saver did not end with 0 after OK")
                leftovers = mark.processes(besides=("dialog_driver.exe",))
            finally:
                # Whatever a failing check left ends before the driver: a crash
                # debugger holds the driver's output open.
                mark.end(mark.processes(besides=("dialog_driver.exe",)))
        self.assertEqual(leftovers, [], "processes of the run outlived it")


if __name__ == "__main__":
    unittest.main()
