"""The settings-dialog tests' side of build/win32/tests/dialog_driver.exe.

The driver is a Windows program that starts the saver, finds its dialog and
works it with window messages; it reads one command a line (tab-separated
fields) and answers with reply lines and then "ok" or "fail<TAB>reason".
Texts come back as hexadecimal bytes: UTF-8 for the Unicode text, and the
ANSI bytes as the saver's code page has them.
"""
import os
import queue
import signal
import subprocess
import threading

import rig

DRIVER = os.path.join(rig.BUILD, "tests", "dialog_driver.exe")
JAPANESE = {"LANG": "ja_JP.UTF-8"}

# Window styles and the bits the tests look at.
WS_BORDER = 0x00800000
WS_VSCROLL = 0x00200000
WS_EX_CLIENTEDGE = 0x00000200
ES_READONLY = 0x0800
SS_ICON = 0x0003
CSIDL_MYPICTURES = 0x27


class DriverError(AssertionError):
    pass


def _text(field):
    return bytes.fromhex(field).decode("utf-8")


def _control(fields):
    return {
        "id": int(fields[1]),
        "class": _text(fields[2]),
        "style": int(fields[3], 16),
        "exstyle": int(fields[4], 16),
        "enabled": fields[5] == "1",
        "text": _text(fields[6]),
        "ansi": bytes.fromhex(fields[7]),
        # (left, top, right, bottom) in the dialog's client coordinates
        "rect": tuple(int(v) for v in fields[8].split()),
    }


def _window(fields):
    return {
        "class": _text(fields[1]),
        "style": int(fields[2], 16),
        "exstyle": int(fields[3], 16),
        "enabled": fields[4] == "1",
        "owner": fields[5],
        "text": _text(fields[6]),
        "ansi": bytes.fromhex(fields[7]),
        "client": tuple(int(v) for v in fields[8].split()),
    }


class DialogDriver:
    """One driver process; use it in a with block so that it (and the saver
    it started) ends with the test."""

    def __init__(self, env=None):
        full_env = dict(os.environ)
        if env:
            full_env.update(env)
        self.process = subprocess.Popen([rig.WINE_RUN, DRIVER], env=full_env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8").rstrip("\r\n"))
        self.lines.put(None)

    def command(self, *fields, timeout=30):
        """The reply lines of one command, each split into its fields."""
        line = "\t".join(str(field) for field in fields) + "\n"
        self.process.stdin.write(line.encode("utf-8"))
        self.process.stdin.flush()
        replies = []
        while True:
            try:
                reply = self.lines.get(timeout=timeout)
            except queue.Empty:
                raise DriverError("%s: no answer within %d s" % (fields[0], timeout)) from None
            if reply is None:
                raise DriverError("%s: the driver ended" % fields[0])
            parts = reply.split("\t")
            if parts[0] == "ok":
                return replies
            if parts[0] == "fail":
                raise DriverError("%s: %s" % (fields[0], parts[1] if len(parts) > 1 else ""))
            replies.append(parts)

    # The saver and its dialog.
    def start(self, *arguments, saver=rig.SAVER):
        """Starts the saver with these arguments and waits for its dialog."""
        self.command("start", rig.windows_path(saver), *arguments, timeout=60)

    def dialog(self):
        return _window(self.command("dialog")[0])

    def controls(self):
        return [_control(fields) for fields in self.command("controls")]

    def get(self, control_id):
        return _text(self.command("get", control_id)[0][1])

    def get_ansi(self, control_id):
        return bytes.fromhex(self.command("get", control_id)[0][2])

    def set(self, control_id, text):
        self.command("set", control_id, text)

    def type(self, control_id, text):
        """Types the text into a control, character by character."""
        self.command("type", control_id, text)

    def click(self, control_id):
        """Presses a button and waits for its handler; False when the handler
        did not return, i.e. it opened a modal window."""
        return self.command("click", control_id, timeout=60)[0][0] == "clicked"

    def checked(self, control_id):
        """A check box's state: 0 clear, 1 ticked."""
        return int(self.command("checked", control_id)[0][1])

    def updown(self, control_id):
        """(the buddy's ID, the lowest value, the highest) of an up-down control."""
        fields = self.command("updown", control_id)[0]
        return int(fields[1]), int(fields[2]), int(fields[3])

    def press(self, control_id):
        """Presses a button without waiting (for buttons that open a window)."""
        self.command("press", control_id)

    def select(self, control_id, index):
        self.command("select", control_id, index)

    def items(self, control_id):
        """(the item texts, the selected index) of a combo box."""
        replies = self.command("items", control_id)
        texts = [_text(fields[2]) for fields in replies if fields[0] == "item"]
        selected = [int(fields[1]) for fields in replies if fields[0] == "selected"][0]
        return texts, selected

    def escape(self):
        self.command("escape")

    def close_box(self):
        self.command("close")

    def enabled(self, control_id):
        return {c["id"]: c["enabled"] for c in self.controls()}[control_id]

    # Other windows of the saver: the version box, the folder picker.
    def popup(self, timeout_ms=20000):
        """(the window, its controls) of the next window other than the dialog."""
        replies = self.command("popup", timeout_ms, timeout=timeout_ms / 1000 + 30)
        return _window(replies[0]), [_control(fields) for fields in replies[1:]]

    def windows(self):
        return [_window(fields) for fields in self.command("windows")]

    def popup_click(self, control_id):
        self.command("popup_click", control_id, timeout=60)

    def popup_toggle(self, control_id):
        """Clicks a check box of the popup."""
        self.command("popup_toggle", control_id)

    def popup_checked(self, control_id):
        """The check box's state: 0 clear, 1 checked."""
        return int(self.command("popup_checked", control_id)[0][1])

    def tree_selection(self):
        """The text of the selected item of the popup's tree, or None."""
        replies = self.command("tree_selection")
        return _text(replies[0][1]) if replies else None

    def tree_parent(self):
        self.command("tree_parent")

    def tree_child(self):
        """Expands the selected item and selects its first child."""
        self.command("tree_child")

    def answers(self, timeout_ms=5000):
        """(whether the dialog's thread took a message within `timeout_ms`,
        the milliseconds it took)."""
        fields = self.command("answers", timeout_ms, timeout=timeout_ms / 1000 + 30)[0]
        return fields[1] == "1", int(fields[2])

    def wait_exit(self, timeout_ms=20000):
        return int(self.command("wait_exit", timeout_ms, timeout=timeout_ms / 1000 + 30)[0][1])

    # What the saver would find.
    def files(self, pattern):
        return [_text(fields[1]) for fields in self.command("files", pattern)]

    def short_path(self, path):
        """The system's short form of a path, as ANSI bytes."""
        return bytes.fromhex(self.command("short_path", path)[0][1])

    def special_folder(self, csidl):
        return bytes.fromhex(self.command("special_folder", csidl)[0][1])

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
