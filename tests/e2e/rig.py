"""What the end-to-end tests share: starting Windows programs under Wine on
the run's display, finding their windows, real X input, and screenshots.

Standard library only. The test run (tools/run-tests) provides DISPLAY and
WINEPREFIX; CTest provides MOSSFERN_BUILD (build/win32) and MOSSFERN_SOURCE.
"""
import os
import signal
import subprocess
import tempfile
import time

BUILD = os.environ.get("MOSSFERN_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build", "win32"))
SOURCE = os.environ.get("MOSSFERN_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_RUN = os.path.join(SOURCE, "tools", "wine-run")
SAVER = os.path.join(BUILD, "Mossfern.scr")
WINEPREFIX = os.environ.get("WINEPREFIX", os.path.join(SOURCE, "build", "wineprefix"))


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

    def __init__(self, exe, *args, env=None):
        full_env = dict(os.environ)
        if env:
            full_env.update(env)
        self.process = subprocess.Popen([WINE_RUN, exe, *args], env=full_env,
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

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        if self.process.stdout:
            self.process.stdout.close()


def saver(*args, env=None):
    return Program(SAVER, *args, env=env)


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


class Screenshot:
    """The whole display as RGB bytes, row 0 at the top."""

    def __init__(self, path=None):
        with tempfile.TemporaryDirectory() as folder:
            ppm = os.path.join(folder, "shot.ppm")
            subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", ppm], check=True, timeout=60)
            if path:
                subprocess.run(["/usr/bin/convert", ppm, path], check=True, timeout=60)
            with open(ppm, "rb") as stream:
                data = stream.read()
        # Binary PPM: "P6", width, height, maximum value, one white-space byte, pixels.
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            start = position
            while not data[position:position + 1].isspace():
                position += 1
            fields.append(data[start:position])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[position + 1:]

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
