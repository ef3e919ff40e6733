"""The Wine processes of one run, known by a mark in their environment: a
program started with `RunMark.env()` passes the variable on to every process
it starts (Wine gives a child the parent's environment), so whatever a run
left behind -- a decoding host, a crash debugger -- carries it. Read from
/proc, which costs a few milliseconds. Standard library only."""
import os
import signal
import time
import uuid

VARIABLE = "MOSSFERN_E2E_RUN"

# Wine's desktop process serves the whole Wine session: the first window of
# the session starts it, and it stays until the rig's wineserver ends.
WINE_SESSION = ("C:\\windows\\system32\\explorer.exe /desktop",)


def _command_line(pid):
    with open("/proc/%s/cmdline" % pid, "rb") as stream:
        return " ".join(part.decode("latin-1") for part in stream.read().split(b"\0") if part)


def _living(pid):
    """False for a zombie: a process that has ended but whose parent has not
    reaped it yet holds nothing any more."""
    with open("/proc/%s/stat" % pid, "rb") as stream:
        return stream.read().rsplit(b")", 1)[1].split()[0] != b"Z"


class RunMark:
    def __init__(self):
        self.value = uuid.uuid4().hex

    def env(self):
        return {VARIABLE: self.value}

    def processes(self, besides=()):
        """(pid, command line) of every living process of the run, but Wine's
        own session processes and those whose command line contains one of
        `besides`."""
        mark = ("%s=%s" % (VARIABLE, self.value)).encode()
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % pid, "rb") as stream:
                    if mark not in stream.read().split(b"\0"):
                        continue
                command = _command_line(pid)
                if not _living(pid):
                    continue
            except OSError:
                continue
            if command in WINE_SESSION or any(part in command for part in besides):
                continue
            found.append((int(pid), command))
        return found

    def end(self, processes, within=10):
        """Ends the given processes of the run (each started by the test's own
        program), by their ids, and waits up to `within` s until they are
        gone, so that no window of theirs meets the next run."""
        for pid, _ in processes:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        ended = {pid for pid, _ in processes}
        deadline = time.time() + within
        while time.time() < deadline and any(pid in ended for pid, _ in self.processes()):
            time.sleep(0.05)
