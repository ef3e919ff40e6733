"""The show's start on the large library, measured on the real saver under
Wine (run by bench/start.sh inside `make bench`, which provides the display
and the Wine server).

The counting test plug-in claims the library's files and logs every decode,
so the log names each picture shown, and with it its top-level part. The
screen is watched from inside Wine by bench/screen_probe.exe, which first
walks the tree bare (the floor under any scan, and it leaves the tree in the
caches for the saver as well), then starts the saver and polls the screen
until a pixel is lit."""
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import proof_trees  # noqa: E402
import rig  # noqa: E402
import settings_file  # noqa: E402
import show  # noqa: E402

TREES = os.path.join(HERE, "..", "build", "bench", "proof")
PROBE = os.path.join(rig.BUILD, "bench", "screen_probe.exe")
RUNS = 2 if proof_trees.QUICK else 5
# Steps after the scan: with ten parts, a part missed by all of them is one
# chance in 0.9 ** 80, some 1 in 4,500.
LATE_STEPS = 20 if proof_trees.QUICK else 80


def decoded_paths(log):
    """The Windows paths of the decodes logged so far, in order."""
    if not os.path.exists(log):
        return []
    paths = []
    with open(log, encoding="latin-1") as stream:
        for line in stream:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) == 3 and parts[0] == "GetPicture" and parts[1] == "0":
                paths.append(parts[2])
    return paths


def part_of(path, library):
    """The part of a logged Windows path: "partN" as it stands in the path."""
    for piece in path.replace("\\", "/").split("/"):
        if piece.startswith("part"):
            return piece
    return None


def saver_pid():
    """The running saver's process (the one the probe started)."""
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as stream:
                command = stream.read()
        except OSError:
            continue
        if b"Mossfern.scr" in command and b"/s" in command:
            return int(entry)
    return None


def one_run(library, log, late):
    """One run: (walk ms, files, first ms, first part, parts after the scan)."""
    if os.path.exists(log):
        os.remove(log)
    # The saver the probe starts holds the probe's output open, so the probe's
    # answer is read line by line, up to its last line.
    answer = []
    with rig.Program(PROBE, "first", rig.windows_path(library), rig.windows_path(rig.SAVER), 120) as probe:
        for raw in iter(probe.process.stdout.readline, b""):
            answer.append(raw.decode("latin-1").strip())
            if answer[-1].startswith("first "):
                break
        probe.wait(30)
    walk = next((line.split() for line in answer if line.startswith("walk ")), None)
    first = next((line.split() for line in answer if line.startswith("first ")), None)
    if walk is None or first is None or first[1] == "none":
        print("FAIL: the probe saw no picture: %s" % answer)
        return None
    rig.wait_until(lambda: decoded_paths(log), 10)
    decodes = decoded_paths(log)
    first_part = part_of(decodes[0], library) if decodes else None
    late_parts = None
    if late:
        # The scan of the whole tree is long over after three bare walks'
        # time; every step from then on draws from the whole library.
        time.sleep(3 * float(walk[1]) / 1000 + 2)
        seen = len(decoded_paths(log))
        for _ in range(LATE_STEPS):
            rig.key("Right")
            time.sleep(0.1)
        late_parts = sorted({part_of(path, library) for path in decoded_paths(log)[seen:]} - {None})
    rig.key("x")
    rig.wait_until(lambda: saver_pid() is None, 30)
    return float(walk[1]), int(walk[2]), float(first[1]), first_part, late_parts


def main():
    library, deepest = proof_trees.library(TREES)
    print("large library: %d files in %d folders, %d parts, %d levels deep"
          % (proof_trees.LIBRARY_FILES, proof_trees.LIBRARY_FOLDERS, proof_trees.LIBRARY_PARTS, deepest))
    scratch = tempfile.mkdtemp(prefix="mossfern-start-")
    status = 0
    try:
        plugins = os.path.join(scratch, "plugins")
        os.makedirs(plugins)
        shutil.copyfile(show.TEST_PLUGIN, os.path.join(plugins, "test.spi"))
        log = os.path.join(scratch, "decodes.log")
        with open(os.path.join(plugins, "test.spi.ini"), "w") as stream:
            stream.write("ext=*.png\ncontent=0\ncell=0\nwidth=64\nheight=48\ncolor=40A0E0\nlog=%s\n"
                         % rig.windows_path(log))
        with settings_file.SettingsFile() as settings:
            settings.write(settings_file.settings_bytes(plugin=rig.windows_path(plugins),
                                                        picture=rig.windows_path(library)))
            results = []
            for run in range(RUNS):
                result = one_run(library, log, late=run == RUNS - 1)
                if result is None:
                    return 1
                results.append(result)
        for number, (walk, files, first, part, _) in enumerate(results, 1):
            print("run %d: bare walk %.0f ms (%d files); first picture %.0f ms after the start, "
                  "%.3f of the walk (goal: within 500 ms); from %s"
                  % (number, walk, files, first, first / walk, part))
            status |= files != proof_trees.LIBRARY_FILES
        parts = {result[3] for result in results}
        print("first pictures from %d different parts in %d runs" % (len(parts), RUNS))
        late = results[-1][4]
        print("after the scan, %d steps showed pictures of %d of %d parts: %s"
              % (LATE_STEPS, len(late), proof_trees.LIBRARY_PARTS, " ".join(late)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
