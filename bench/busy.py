"""Input while the saver is busy decoding, measured on the real saver under
Wine (run by bench/busy.sh inside `make bench`), against an empty show in
the same run.

Full-screen runs (`/s`, where a key ends the run and so does the sixth mouse
move to a new position), each over a picture folder that holds one picture,
read by the bundled plug-in, or nothing (the empty show):
  - the 200-megapixel photo of bench/memory.py (16000 x 12500 JPEG);
  - a noise PNG of 16384 x 15625 pixels (256 megapixels: 16384 x 16384 is
    more than the bundled plug-in takes, which refuses it from its header).
With one picture in the folder the show's first step decodes it right after
the start. The input goes as soon as that decode is seen under way: the
process that decodes (the saver's decoding host, a second Mossfern.scr
started with /decode-host, when there is one, else the saver itself) has
grown by 64 MB of resident memory since it was first seen, which
only the plug-in's blocks for the picture make it do. In the empty show the
input goes once the window is up, the system's screen-saver flag is set and
a second has passed.

The inputs, through the X server as real input comes: a key ("x"); and the
mouse moved to a new position every 50 ms from then on until the run ends
(a run that is busy sees the moves queued as one, so a single burst of six
would measure nothing but that). The figure is the time from the input's
start to the saver's process end, and beside it to its window's going from
the screen. Goal: at most 0.2 s more than in the empty show.

MOSSFERN_BENCH_QUICK=1 uses the 2000 x 1500 photo of memory.py's quick run
and a 2048 x 2048 noise PNG, whose decodes are over in a moment: a decode
not seen under way is marked so, and its input went after it."""
import os
import random
import shutil
import statistics
import struct
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import memory  # noqa: E402
import rig  # noqa: E402
import saver_run  # noqa: E402
import settings_file  # noqa: E402

QUICK = memory.QUICK
NOISE = (2048, 2048) if QUICK else (16384, 15625)
ROUNDS = 1 if QUICK else 2
WORK = os.path.join(rig.SOURCE, "build", "bench", "busy")
MOVE_EVERY = 0.05
END_WAIT = 90
# Wine's start and the saver's own blocks stay well below 64 MB; the quick
# run's pictures are smaller than that, and looked for a short while.
DECODE_WAIT = 5 if QUICK else 60


def decode_sign(width, height):
    """The growth that shows a width x height picture's decode under way."""
    return min(64 * 2**20, 3 * width * height // 4)


def noise_png(width, height):
    """An RGB PNG of random bytes, made once, row by row; deflate cannot
    shrink it, so its file is as large as its pixels."""
    path = os.path.join(WORK, "noise-%dx%d.png" % (width, height))
    if os.path.exists(path):
        return path
    os.makedirs(WORK, exist_ok=True)
    generator = random.Random(16384)

    def chunk(stream, kind, data):
        stream.write(struct.pack(">I", len(data)) + kind + data)
        stream.write(struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path + ".part", "wb") as stream:
        stream.write(b"\x89PNG\r\n\x1a\n")
        chunk(stream, b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        deflate = zlib.compressobj(1)
        for _ in range(0, height, 64):
            rows = b"".join(b"\0" + generator.randbytes(3 * width) for _ in range(64))
            chunk(stream, b"IDAT", deflate.compress(rows))
        chunk(stream, b"IDAT", deflate.flush())
        chunk(stream, b"IEND", b"")
    os.rename(path + ".part", path)
    return path


def folder_of(name, picture):
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if picture:
        os.link(picture, os.path.join(folder, os.path.basename(picture)))
    return folder


def resident(pid):
    """VmRSS in bytes, or None once the process is gone."""
    try:
        with open("/proc/%d/status" % pid) as stream:
            for line in stream:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return None


def wait_decode(saver_pid, sign, limit):
    """Which of the saver and its host has grown by `sign` bytes since
    first seen, once one has; None when neither does within `limit` s or
    the saver ends."""
    start = time.time()
    first = {}
    host = None
    next_search = start
    while time.time() - start < limit:
        # Looking through every process costs more than a poll.
        if host is None and time.time() >= next_search:
            host = memory.decode_host_pid()
            next_search = time.time() + 0.05
        for name, pid in (("saver", saver_pid), ("host", host)):
            size = resident(pid) if pid is not None else None
            if size is None:
                continue
            first.setdefault(pid, size)
            if size - first[pid] >= sign:
                return name
        if resident(saver_pid) is None:
            break
        time.sleep(0.005)
    return None


def one_run(picture_folder, size, plugins, how):
    """(seconds from the input to the window's going, to the process end,
    what was decoding when the input went or None), or None when the run
    did not start or did not end."""
    with settings_file.SettingsFile() as settings:
        settings.write(settings_file.settings_bytes(plugin=rig.windows_path(plugins),
                                                    picture=rig.windows_path(picture_folder)))
        with rig.saver("/s") as saver:
            window = rig.wait_window(name=rig.SAVER_CLASS, timeout=30)
            if window is None:
                return None
            decoding = None
            if size is not None:
                decoding = wait_decode(saver.process.pid, decode_sign(*size), DECODE_WAIT)
            else:
                rig.wait_until(rig.screensaver_running, 20)
                time.sleep(1)
            if not saver.running():
                return None
            start = time.time()
            gone = None
            moves = 0
            next_move = start
            while time.time() - start < END_WAIT and saver.running():
                now = time.time()
                if how == "key" and moves == 0:
                    rig.key("x")
                    moves = 1
                elif how == "mouse" and now >= next_move:
                    rig.move_mouse(200 + 40 * (moves % 20), 200 + 30 * (moves % 7))
                    moves += 1
                    next_move = now + MOVE_EVERY
                if gone is None and not rig.find_windows(name=rig.SAVER_CLASS):
                    gone = time.time() - start
                time.sleep(0.005)
            if saver.running():
                return None
            ended = time.time() - start
    return (gone if gone is not None else ended), ended, decoding


def main():
    photo = memory.large_photo()
    noise = noise_png(*NOISE)
    plugins = os.path.join(WORK, "plugins")
    os.makedirs(plugins, exist_ok=True)
    shutil.copyfile(saver_run.BUNDLED_PLUGIN, os.path.join(plugins, "mossfern_image.spi"))
    cases = [("empty show", folder_of("empty", None), None),
             ("%d x %d JPEG" % (memory.WIDTH, memory.HEIGHT), folder_of("photo", photo), (memory.WIDTH, memory.HEIGHT)),
             ("%d x %d noise PNG" % NOISE, folder_of("noise", noise), NOISE)]
    results = {}
    for _ in range(ROUNDS):
        for how in ("key", "mouse"):
            for label, folder, size in cases:
                result = one_run(folder, size, plugins, how)
                if result is None:
                    print("FAIL: the %s run over the %s did not start or did not end" % (how, label))
                    return 1
                results.setdefault((label, how), []).append(result)
    for how in ("key", "mouse"):
        empty = statistics.median(ended for _, ended, _ in results[(cases[0][0], how)])
        empty_gone = statistics.median(gone for gone, _, _ in results[(cases[0][0], how)])
        print("%s: empty show ends %.2f s after it (window gone %.2f s), median of %d"
              % (how, empty, empty_gone, ROUNDS))
        for label, _, _ in cases[1:]:
            runs = results[(label, how)]
            ended = statistics.median(ended for _, ended, _ in runs)
            gone = statistics.median(gone for gone, _, _ in runs)
            caught = ", ".join(decoding or "decode not seen" for _, _, decoding in runs)
            print("  during the %s decode (seen in: %s): ends %.2f s after it (window gone %.2f s)"
                  % (label, caught, ended, gone))
            print("  %s during the %s decode - empty show: %+.2f s (goal <= 0.2 s)" % (how, label, ended - empty))
    return 0


if __name__ == "__main__":
    sys.exit(main())
