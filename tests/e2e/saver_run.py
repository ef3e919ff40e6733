"""A full-screen run of the real saver over a chosen picture folder and
plug-in folder, for the tests that feed it hostile input (which write the
settings file with settings_file): start `/s`, step with the arrow keys, and
end it with a closing key. Standard library only; builds on rig."""
import os
import shutil
import time

import rig

# The one bundled plug-in, beside the saver.
BUNDLED_PLUGIN = os.path.join(rig.BUILD, "mossfern_image.spi")


def plugin_folder(root, *plugins):
    """A folder under `root` holding copies of the given plug-in files, each
    as (source path, name) or a plain path; returns its path."""
    folder = os.path.join(root, "plugins")
    os.makedirs(folder, exist_ok=True)
    for plugin in plugins:
        source, name = plugin if isinstance(plugin, tuple) else (plugin, os.path.basename(plugin))
        shutil.copyfile(source, os.path.join(folder, name))
    return folder


def lit_pixels(shot):
    """How many of a sample of every 97th screen pixel are not black: enough
    to see whether any picture reached the screen."""
    pixels = shot.pixels
    lit = 0
    for offset in range(0, len(pixels) - 2, 3 * 97):
        if pixels[offset] or pixels[offset + 1] or pixels[offset + 2]:
            lit += 1
    return lit


class FullScreenRun:
    """`Mossfern.scr /s` for the length of a with-block."""

    def __init__(self, env=None, wrapper=()):
        self.program = rig.saver("/s", env=env, wrapper=wrapper)
        self.window = None

    def __enter__(self):
        self.program.__enter__()
        self.window = rig.wait_window(name="WindowsScreenSaverClass", timeout=30)
        return self

    def __exit__(self, *exc):
        self.program.__exit__(*exc)

    def running(self):
        return self.program.running()

    def step(self, times, key="Right", pause=0.15):
        """Arrow presses, each given time to decode and draw its picture."""
        for _ in range(times):
            if not self.program.running():
                return
            rig.key(key, self.window)
            time.sleep(pause)

    def close(self, timeout=20):
        """A closing key; the exit code, or None when it did not end in time."""
        if self.program.running():
            rig.key("x", self.window)
        return self.program.wait(timeout)

    def memory_kb(self):
        """(resident, committed) in KiB of the Windows process. Wine reserves
        address space as inaccessible mappings and commits by making pages
        accessible, so committed memory is what the accessible mappings span
        (VmSize counts the reservations too and hardly moves)."""
        pid = self.program.process.pid
        resident = 0
        with open("/proc/%d/status" % pid) as stream:
            for line in stream:
                if line.startswith("VmRSS:"):
                    resident = int(line.split()[1])
        committed = 0
        with open("/proc/%d/maps" % pid) as stream:
            for line in stream:
                span, permissions = line.split()[:2]
                if permissions != "---p":
                    start, end = (int(value, 16) for value in span.split("-"))
                    committed += (end - start) // 1024
        return resident, committed
