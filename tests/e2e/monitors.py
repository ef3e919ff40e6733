"""A display of two monitors side by side for the end-to-end tests. Xvfb
shows Wine one monitor whatever it is told, so this display is an Xorg
server on the dummy driver (tools/test-rig with MOSSFERN_MONITORS), with a
fresh Wine prefix and server of its own: Wine reads the monitors when its
server starts and keeps them in the prefix, so the one-monitor run's server
and prefix could not show them.

While a TwoMonitors block runs, everything the tests start (the saver, the
window driver, X input, screenshots) goes to its display and prefix.
Standard library only; builds on rig."""
import os
import shutil
import subprocess
import tempfile

import rig

TEST_RIG = os.path.join(rig.SOURCE, "tools", "test-rig")


class OwnRig:
    """A display and a fresh Wine prefix and server of their own, made by
    tools/test-rig with the settings in `env` (MOSSFERN_MONITORS,
    MOSSFERN_DPI). While the block runs, everything the tests start (the
    saver, the drivers, X input, screenshots) goes to its display and
    prefix."""

    def __init__(self, env):
        self.env = env
        self.folder = None
        self.state = None
        self.saved = {}
        self.saved_prefix = rig.WINEPREFIX

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="mossfern-rig-")
        self.state = os.path.join(self.folder, "rig.env")
        subprocess.run([TEST_RIG, "start", self.state], env=dict(os.environ, **self.env), check=True, timeout=300,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        with open(self.state) as stream:
            values = dict(line.strip().split("=", 1) for line in stream if "=" in line)
        self.saved = {name: os.environ.get(name) for name in ("DISPLAY", "WINEPREFIX")}
        os.environ["DISPLAY"] = values["DISPLAY"]
        os.environ["WINEPREFIX"] = values["WINEPREFIX"]
        rig.WINEPREFIX = values["WINEPREFIX"]
        return self

    def __exit__(self, *exc):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        rig.WINEPREFIX = self.saved_prefix
        subprocess.run([TEST_RIG, "stop", self.state], timeout=120,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        shutil.rmtree(self.folder, ignore_errors=True)


class TwoMonitors(OwnRig):
    """The primary monitor of `primary` = (width, height) and a second one
    of `second` beside it, on its `side` ("right" or "left"). `monitors`
    holds both as X screen rectangles (x, y, width, height), the primary
    first; `virtual_screen` is what Windows calls the virtual screen:
    (left, top, width, height) with (0, 0) at the primary's corner."""

    def __init__(self, primary, second, side):
        super().__init__({"MOSSFERN_MONITORS": "%dx%d %dx%d %s" % (primary + second + (side,))})
        self.monitors = []
        self.virtual_screen = None

    def __enter__(self):
        super().__enter__()
        self.monitors = x_monitors()
        self.virtual_screen = virtual_screen(self.monitors)
        # What Windows programs see; anything else and the display is of no use.
        answer = rig.driver("monitors")
        shown = (int(answer.get("count", 0)), tuple(int(v) for v in answer.get("virtual", "0 0 0 0").split()))
        if shown != (len(self.monitors), self.virtual_screen):
            self.__exit__(None, None, None)
            raise RuntimeError("Wine shows %s, not the display's %d monitors %s" % (
                shown, len(self.monitors), self.virtual_screen))
        return self


def x_monitors():
    """The display's monitors as xrandr lists them, (x, y, width, height)
    each, the primary first."""
    out = subprocess.run(["xrandr", "--listmonitors"], stdout=subprocess.PIPE, check=True,
                         timeout=30).stdout.decode()
    monitors = []
    for line in out.splitlines()[1:]:
        # " 0: +*DUMMY0 1024/271x768/203+800+0  DUMMY0"
        fields = line.split()
        width_part, height_part = fields[2].split("x")
        height, x, y = height_part.split("+")
        rect = (int(x), int(y), int(width_part.split("/")[0]), int(height.split("/")[0]))
        if "*" in fields[1]:
            monitors.insert(0, rect)
        else:
            monitors.append(rect)
    return monitors


def virtual_screen(rects):
    """What Windows calls the virtual screen of the X monitors `rects` (the
    primary first): (left, top, width, height) of the rectangle around them
    all, with (0, 0) at the primary's corner."""
    primary = rects[0]
    left = min(x for x, _, _, _ in rects)
    top = min(y for _, y, _, _ in rects)
    right = max(x + w for x, _, w, _ in rects)
    bottom = max(y + h for _, y, _, h in rects)
    return (left - primary[0], top - primary[1], right - left, bottom - top)
