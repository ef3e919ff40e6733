"""Plug-ins that crash, throw, exit, hang, dawdle or leave threads behind
cannot end or freeze the show. Each case is the one test plug-in with a
misbehaviour switch in its side-car, beside the bundled plug-in and claiming
files of an extension of its own (`*.bad`) in a folder of good pictures
(Pillow's PNG and JPEG files, which the bundled plug-in decodes). For each,
in full-screen runs of the real saver:

- a key pressed while the plug-in misbehaves (once its log shows the call it
  misbehaves in, or as soon as the window shows for a DllMain, which runs
  while the saver loads its plug-ins) ends the saver within 0.5 s of an
  empty show's key-to-exit, measured in the same test run;
- in a second run, once every bad file was tried, good pictures keep coming:
  several distinct ones are drawn afterwards (told apart on screenshots by
  the colour Pillow reads from each file);
- both runs end with code 0, write the settings back exactly as the test
  wrote them, and leave no process of theirs behind (run_processes).

Every run's figures are printed as a table."""
import collections
import os
import shutil
import tempfile
import time
import unittest

import misbehaving_plugins
import rig
import run_processes
import saver_run
import settings_file

# (case, side-car lines, when it misbehaves): "GetPicture" once it is asked
# for a bad file, "GetPluginInfo" once it is asked for info 0 (logged just
# before it hangs), "load" while the saver loads its plug-ins (a DllMain
# logs nothing: the key comes as soon as the window shows).
CASES = (
    ("access violation", ["fault=access", "fault_in=GetPicture"], "GetPicture"),
    ("stack overflow", ["fault=stack", "fault_in=GetPicture"], "GetPicture"),
    ("g++ exception", ["fault=throw", "fault_in=GetPicture"], "GetPicture"),
    ("the other compiler's exception", ["fault=msvc_throw", "fault_in=GetPicture"], "GetPicture"),
    ("ExitProcess(3)", ["fault=exit", "fault_in=GetPicture"], "GetPicture"),
    ("GetPicture never returns", ["fault=hang", "fault_in=GetPicture"], "GetPicture"),
    ("GetPicture takes 20 s", ["decode_delay_ms=20000"], "GetPicture"),
    ("GetPicture fails after 20 s", ["decode_delay_ms=20000", "decode=fail"], "GetPicture"),
    ("DllMain never returns", ["fault=hang", "fault_in=DllMain"], "load"),
    ("GetPluginInfo never returns", ["fault=hang", "fault_in=GetPluginInfo"], "GetPluginInfo"),
    ("thread left running by GetPicture", ["fault=thread", "fault_in=GetPicture"], "GetPicture"),
    ("thread left running by DllMain", ["fault=thread", "fault_in=DllMain"], "GetPicture"),
)

BAD_FILES = ("bad0.bad", "bad1.bad")
# The bound: a key ends the saver within this much of an empty show's
# key-to-exit (Wine's own end of a process takes some 2 s under Xvfb).
EXIT_MARGIN = 0.5
# How long a run is watched for the event it waits for; generous, as the
# machine may be busy.
EXIT_WAIT = 30
TRIED_WITHIN = 90
GOOD_WITHIN = 90
CHANGE_WITHIN = 10
# Distinct good pictures that must reach the screen after the bad files.
GOOD_AFTER = 3
# Right presses while waiting for the bad files to come up.
STEP_PAUSE = 0.4


def key_to_exit(run):
    """Presses the closing key; (seconds from the key to the process's end,
    None when it did not end within EXIT_WAIT or had ended before the key;
    the exit code, None while it runs; whether it still ran at the key)."""
    started = time.time()
    running = run.running()
    if running:
        try:
            rig.key("x", run.window)
        except RuntimeError:
            running = False  # the window was gone: the process was ending
    code = run.program.wait(EXIT_WAIT)
    return (time.time() - started if code is not None and running else None), code, running


class CaseRun:
    """One full-screen run of a case: its plug-in folder and log, the mark of
    its processes, the settings it was given."""

    def __init__(self, folder, pictures, lines):
        self.log = os.path.join(folder, "bad.log")
        self.plugins = saver_run.plugin_folder(folder, saver_run.BUNDLED_PLUGIN)
        if lines is not None:
            misbehaving_plugins.install(self.plugins, "bad.spi", ["ext=*.bad", "log_info=1"] + lines, self.log)
        self.written = settings_file.settings_bytes(plugin=rig.windows_path(self.plugins),
                                                    picture=rig.windows_path(pictures))
        self.mark = run_processes.RunMark()
        self.leftovers = []
        self.settings = None

    def bad_tries(self):
        """The bad files the plug-in was asked to decode, by name."""
        if not os.path.exists(self.log):
            return set()
        with open(self.log, encoding="latin-1") as stream:
            return {line.rstrip("\n").rsplit("\\", 1)[-1] for line in stream
                    if line.startswith("GetPicture ") and line.rstrip("\n").endswith(".bad")}

    def info_asked(self):
        """Whether the plug-in was asked for its info 0."""
        if not os.path.exists(self.log):
            return False
        with open(self.log, encoding="latin-1") as stream:
            return "GetPluginInfo 0\n" in stream.readlines()

    def __enter__(self):
        settings_file.write_settings(self.written)
        # An hour old, so that the saver's writing it back shows.
        past = time.time() - 3600
        os.utime(rig.settings_path(), (past, past))
        self.run = saver_run.FullScreenRun(env=self.mark.env())
        self.run.__enter__()
        return self.run

    def end(self):
        """After the saver's end (or after giving up on it): what the run left."""
        self.leftovers = self.mark.processes()
        self.run.__exit__(None, None, None)
        self.mark.end(self.mark.processes())
        data = settings_file.read_settings()
        written_back = os.path.getmtime(rig.settings_path()) > time.time() - 600 if data is not None else False
        self.settings = "as written" if data == self.written and written_back else \
            "not written back" if data == self.written else "changed"

    def __exit__(self, *exc):
        if self.settings is None:
            self.end()


def step_until(run, condition, within):
    """Right presses, one every STEP_PAUSE s, until the condition holds, the
    saver ends or `within` s pass; whether the condition held."""
    deadline = time.time() + within
    while not condition() and run.running() and time.time() < deadline:
        try:
            rig.key("Right", run.window)
        except RuntimeError:
            break
        rig.wait_until(condition, STEP_PAUSE)
    return condition()


class TestMisbehavingPlugins(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.good = misbehaving_plugins.good_pictures()

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mossfern-misbehaving-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.pictures = os.path.join(self.root, "pictures")
        os.makedirs(self.pictures)
        for picture in self.good:
            shutil.copyfile(picture.path, os.path.join(self.pictures, picture.name))
        for name in BAD_FILES:
            with open(os.path.join(self.pictures, name), "wb") as stream:
                stream.write(b"not a picture that any plug-in reads")
        self.empty = os.path.join(self.root, "empty")
        os.makedirs(self.empty)
        self.runs = 0

    def case_run(self, lines, pictures=None):
        self.runs += 1
        folder = os.path.join(self.root, "run%d" % self.runs)
        os.makedirs(folder)
        return CaseRun(folder, pictures or self.pictures, lines)

    def empty_show(self):
        """Key-to-exit of a show of no pictures, the key pressed as soon as its
        window shows; (seconds, code, settings, leftovers)."""
        case = self.case_run(None, self.empty)
        with case as run:
            seconds, code, _ = key_to_exit(run) if run.window else (None, None, False)
            case.end()
        return seconds, code, case.settings, case.leftovers

    def key_run(self, lines, when):
        """The closing key while the plug-in misbehaves: as soon as its log
        shows the call it misbehaves in, or as soon as the window shows for a
        DllMain."""
        case = self.case_run(lines)
        with case as run:
            tried = True
            if run.window and when == "GetPicture":
                tried = step_until(run, lambda: case.bad_tries(), TRIED_WITHIN)
            elif run.window and when == "GetPluginInfo":
                tried = rig.wait_until(case.info_asked, TRIED_WITHIN, interval=0.01)
            seconds, code, running = key_to_exit(run) if run.window else (None, None, False)
            case.end()
        return {"tried": tried, "seconds": seconds, "code": code, "running": running, "settings": case.settings,
                "leftovers": case.leftovers}

    def show_run(self, lines, when):
        """Every bad file tried, then Right until GOOD_AFTER distinct good
        pictures were drawn after that (or GOOD_WITHIN s passed), then the
        closing key."""
        case = self.case_run(lines)
        colours = [picture.rgb for picture in self.good]
        seen = set()
        with case as run:
            tried = True
            if run.window and when == "GetPicture":
                tried = step_until(run, lambda: case.bad_tries() >= set(BAD_FILES), TRIED_WITHIN)
            elif run.window and when == "GetPluginInfo":
                tried = rig.wait_until(case.info_asked, TRIED_WITHIN)
            if run.window:
                seen = self.good_pictures_drawn(run, colours)
            seconds, code, running = key_to_exit(run) if run.window else (None, None, False)
            case.end()
        return {"tried": tried, "good": len(seen), "seconds": seconds, "code": code, "running": running,
                "settings": case.settings, "leftovers": case.leftovers}

    def good_pictures_drawn(self, run, colours):
        """The good pictures (by colour) drawn from now on, one Right press at a
        time, each followed by the screen's change."""
        seen = set()
        before = rig.Screenshot()
        deadline = time.time() + GOOD_WITHIN
        while len(seen) < GOOD_AFTER and run.running() and time.time() < deadline:
            try:
                rig.key("Right", run.window)
            except RuntimeError:
                break
            shots = [before]
            rig.wait_until(lambda: shots.append(rig.Screenshot()) or shots[-1].pixels != before.pixels,
                           CHANGE_WITHIN, interval=0)
            seen |= misbehaving_plugins.drawn_colours(before, shots[-1], colours)
            before = shots[-1]
        return seen

    def test_no_plugin_ends_or_freezes_the_show(self):
        with settings_file.SettingsFile():
            references = [self.empty_show() for _ in range(3)]
            for seconds, code, settings, leftovers in references:
                self.assertIsNotNone(seconds, "an empty show did not end on the key")
                self.assertEqual((code, settings, leftovers), (0, "as written", []))
            reference = max(seconds for seconds, _, _, _ in references)
            results = collections.OrderedDict()
            for name, lines, when in CASES:
                started = time.time()
                results[name] = (self.key_run(lines, when), self.show_run(lines, when), time.time() - started)
                print_row(name, *results[name])

        print("\nempty show: key to exit %s s; the bound is %.2f s" % (
            ", ".join("%.2f" % seconds for seconds, _, _, _ in references), reference + EXIT_MARGIN))
        print_table(results, reference)
        for name, (key, show, _) in results.items():
            with self.subTest(name):
                self.assertTrue(key["tried"] and show["tried"], "the plug-in was never called where it misbehaves")
                for run in (key, show):
                    self.assertTrue(run["running"], "the saver had ended before the key (code %s)" % run["code"])
                    self.assertIsNotNone(run["seconds"], "the saver did not end within %d s of the key" % EXIT_WAIT)
                    self.assertLessEqual(run["seconds"], reference + EXIT_MARGIN, "the key's end came late")
                    self.assertEqual(run["code"], 0)
                    self.assertEqual(run["settings"], "as written")
                    self.assertEqual(run["leftovers"], [], "processes of the run outlived it")
                self.assertGreaterEqual(show["good"], GOOD_AFTER, "the good pictures stopped")


def figure(seconds):
    return "%6.2f" % seconds if seconds is not None else "  none"


def ending(run):
    """How a run ended, for the table."""
    if not run["running"] and run["code"] is None:
        return "window gone before the key, no end %d s later" % EXIT_WAIT
    if not run["running"]:
        return "ended before the key, code %s" % run["code"]
    if run["seconds"] is None:
        return "no end within %d s of the key" % EXIT_WAIT
    return "%.2f s after the key, code %s" % (run["seconds"], run["code"])


def print_row(name, key, show, took):
    print("%-34s key run: %s; show run: %d good after, %s; settings %s / %s; left %d / %d; %.0f s" % (
        name, ending(key), show["good"], ending(show), key["settings"], show["settings"], len(key["leftovers"]),
        len(show["leftovers"]), took), flush=True)


def print_table(results, reference):
    print("%-34s | %-36s | %-4s | %s" % ("case", "key during the misbehaviour", "good", "key after the good pictures"))
    for name, (key, show, _) in results.items():
        over = " (%+.2f)" % (key["seconds"] - reference) if key["seconds"] is not None else ""
        print("%-34s | %-36s | %4d | %s" % (name, ending(key) + over, show["good"], ending(show)))
        for pid, command in key["leftovers"] + show["leftovers"]:
            print("    left running: %d %s" % (pid, command))


if __name__ == "__main__":
    unittest.main()
