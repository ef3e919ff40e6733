"""What the end-to-end tests share: starting Windows programs under Wine on
the run's display, finding their windows, real X input, screenshots, and the
window driver (tests/drivers) for what needs a window of another process.

Standard library only. The test run (tools/run-tests) provides DISPLAY and
WINEPREFIX; CTest provides MOSSFERN_BUILD (build/win32) and MOSSFERN_SOURCE.
"""
import os
import select
import signal
import subprocess
import tempfile
import time

BUILD = os.environ.get("MOSSFERN_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build", "win32"))
SOURCE = os.environ.get("MOSSFERN_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_RUN = os.path.join(SOURCE, "tools", "wine-run")
SAVER = os.path.join(BUILD, "Mossfern.scr")
WINEPREFIX = os.environ.get("WINEPREFIX", os.path.join(SOURCE, "build", "wineprefix"))
DRIVER = os.path.join(BUILD, "tests", "window_driver.exe")

SAVER_CLASS = "WindowsScreenSaverClass"

# The window messages and values the tests send.
WM_CLOSE = 0x0010
WM_ACTIVATEAPP = 0x001C
WM_KEYDOWN = 0x0100
VK_RIGHT = 0x27
WM_SYSCOMMAND = 0x0112
WM_MOUSEMOVE = 0x0200
WM_LBUTTONDOWN = 0x0201
WM_RBUTTONDOWN = 0x0204
WM_POWERBROADCAST = 0x0218
SC_CLOSE = 0xF060
SC_SCREENSAVE = 0xF140
PBT_APMSUSPEND = 4
WS_CAPTION = 0x00C00000
WS_CHILD = 0x40000000
WS_POPUP = 0x80000000
WS_EX_TOPMOST = 0x00000008

def windows_path(path):
    """The Wine path of a Linux path (drive Z: is the Linux root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def local_appdata():
    """The prefix's local application-data folder, where the settings file lives."""
    user = os.environ.get("USER") or ("root" if os.geteuid() == 0 else os.environ.get("LOGNAME", "root"))
    return os.path.join(WINEPREFIX, "drive_c", "users", user, "AppData", "Local")


def settings_path():
    return os.path.join(local_appdata(), "Mossferncfg.txt")


class Program:
    """A Windows program started under Wine. The Popen pid is the Windows
    process itself (wine execs its loader), so it is what we wait for and,
    if a test gives up on it, what we kill."""

    def __init__(self, exe, *args, env=None, wrapper=()):
        full_env = dict(os.environ)
        if env:
            full_env.update(env)
        # `wrapper` execs into Wine (setpriv, say), so the pid stays the program's.
        self.process = subprocess.Popen([*wrapper, WINE_RUN, exe, *map(str, args)], env=full_env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def wait(self, timeout):
        """The exit code, or None when the program still runs after `timeout` s."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def running(self):
        return self.process.poll() is None

    def output(self):
        return self.process.stdout.read().decode("latin-1") if self.process.stdout else ""

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)

    def close(self):
        """Kills the program if it still runs and closes its output pipe."""
        self.kill()
        if self.process.stdout:
            self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def saver(*args, env=None, wrapper=()):
    return Program(SAVER, *args, env=env, wrapper=wrapper)


def parse_answer(text):
    """The driver's "name=value" lines as a dict of strings."""
    answer = {}
    for line in text.replace("\r", "").split("\n"):
        name, equals, value = line.partition("=")
        if equals:
            answer[name.strip()] = value
    return answer


def driver(*args):
    """Runs one window_driver command and returns its answer."""
    result = subprocess.run([WINE_RUN, DRIVER, *map(str, args)], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
    return parse_answer(result.stdout.decode("latin-1"))


class DriverWindow(Program):
    """A window that the driver keeps in a process of its own: "parent"
    (width, height, seconds) for a preview, or "foreground" (seconds).
    `handle` is its window handle; closing it from outside (WM_CLOSE)
    destroys it and ends the driver."""

    def __init__(self, kind, *args):
        super().__init__(DRIVER, kind, *args)
        self.handle = 0
        ready, _, _ = select.select([self.process.stdout], [], [], 20)
        if ready:
            self.handle = int(parse_answer(self.process.stdout.readline().decode("latin-1")).get("window", 0))
        if not self.handle:
            self.kill()
            raise RuntimeError("the driver made no %s window" % kind)


class WindowInfo:
    """What the driver tells about a window: exists, visible, class, title,
    style, exstyle, rect (x, y, width, height), client (width, height),
    parent (0 for a top-level window) and screen (width, height)."""

    def __init__(self, handle):
        answer = driver("info", handle)
        self.exists = answer.get("exists") == "1"
        self.visible = self.exists and answer.get("visible") == "1"
        if not self.exists:
            return
        self.class_name = answer["class"]
        self.title = answer["title"]
        self.style = int(answer["style"], 16)
        self.exstyle = int(answer["exstyle"], 16)
        self.rect = tuple(int(value) for value in answer["rect"].split())
        self.client = tuple(int(value) for value in answer["client"].split())
        self.parent = int(answer["parent"])
        self.screen = tuple(int(value) for value in answer["screen"].split())


def find_window(class_name=SAVER_CLASS, parent=None):
    """The handle of the first top-level window (or child of `parent`) of
    that class, 0 when there is none."""
    args = ["find", class_name] + ([parent] if parent else [])
    return int(driver(*args).get("window", 0))


def wait_saver_window(program, parent=None, timeout=20):
    """The handle of the saver's visible window, once it shows; 0 when the
    program ends or `timeout` s pass first."""
    deadline = time.time() + timeout
    while time.time() < deadline and program.running():
        handle = find_window(SAVER_CLASS, parent)
        if handle and WindowInfo(handle).visible:
            return handle
        time.sleep(0.05)
    return 0


def shown(handle):
    """Whether the window still exists and is visible. A saver that closes
    hides its window at once; the process itself takes a few seconds more
    to end, as Wine waits for a window manager that Xvfb does not have."""
    return WindowInfo(handle).visible


def closes(program, handle, timeout=10):
    """Whether the window goes away within `timeout` s."""
    return wait_until(lambda: not shown(handle) or not program.running(), timeout)


def post(handle, message, wparam=0, lparam=0, count=1):
    """Posts a message `count` times; returns how many were posted."""
    return int(driver("post", handle, message, wparam, lparam, count).get("posted", 0))


def send(handle, message, wparam=0, lparam=0):
    """Sends a message and waits for it to be handled; its result, or None."""
    answer = driver("send", handle, message, wparam, lparam)
    return int(answer["result"]) if answer.get("sent") == "1" else None


def screensaver_running():
    """The system's screen-saver-running flag, as another process reads it."""
    return driver("running").get("running") == "1"


def mouse_location():
    """The pointer's (x, y) on the display."""
    values = dict(item.partition(":")[::2] for item in xdotool("getmouselocation"))
    return int(values["x"]), int(values["y"])


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed" % " ".join(args))
    return result.stdout.decode().split()


def find_windows(name=None, classname=None, only_visible=True):
    """X window ids whose title (or class) is exactly the given text."""
    query = ["search"]
    if only_visible:
        query.append("--onlyvisible")
    if name is not None:
        query += ["--name", "^%s$" % name]
    else:
        query += ["--class", "^%s$" % classname]
    return xdotool(*query, check=False)


def wait_window(name=None, classname=None, timeout=20, only_visible=True):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = find_windows(name, classname, only_visible)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def window_geometry(window):
    """(x, y, width, height) of an X window."""
    values = {}
    for item in xdotool("getwindowgeometry", "--shell", window):
        key, _, value = item.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def key(name, window=None):
    if window:
        xdotool("key", "--window", window, name)
    else:
        xdotool("key", name)


def click(button=1):
    xdotool("click", str(button))


def move_mouse(x, y):
    xdotool("mousemove", str(x), str(y))


def screen_size():
    out = subprocess.run(["xdpyinfo"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    for line in out.splitlines():
        if "dimensions:" in line:
            width, height = line.split()[1].split("x")
            return int(width), int(height)
    return 1024, 768


def read_ppm(path):
    """(width, height, RGB bytes, rows from the top) of a binary PPM: "P6",
    width, height, maximum value, one white-space byte, then the pixels."""
    with open(path, "rb") as stream:
        data = stream.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    return int(fields[1]), int(fields[2]), data[position + 1:]


class Screenshot:
    """The whole display as RGB bytes, row 0 at the top."""

    def __init__(self, path=None):
        with tempfile.TemporaryDirectory() as folder:
            ppm = os.path.join(folder, "shot.ppm")
            subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", ppm], check=True, timeout=60)
            if path:
                subprocess.run(["/usr/bin/convert", ppm, path], check=True, timeout=60)
            self.width, self.height, self.pixels = read_ppm(ppm)

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])


def wait_until(condition, timeout, interval=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(interval)
    return condition()
