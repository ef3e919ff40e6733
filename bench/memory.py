"""A very large photo's peak memory, measured on the real saver under Wine
(run by bench/memory.sh inside `make bench`).

Two runs in the test window (/t) over three pictures each, read by the bundled plug-in:
two small PNGs and either the large JPEG or a third small PNG, Fit off. The
peak resident size of each run (VmHWM) is read once the show has decoded
every picture at least twice; the difference is what the large photo cost.
The plug-in's 24-bit DIB must be held while the slot takes its pixels; of
the photo only its centred crop can ever be shown, and the slot keeps just
that, in tiles of about the canvas's own size. So the photo's share beyond
its DIB and its file's bytes (which the plug-in holds while it decodes) is
set against the canvas's memory (goal: at most 1.2 times it), where the
whole photo's tiles once came on top (800 MB). The test
window keeps the desktop-sized canvas of a full-screen run; a full-screen
run was seen to lose the activation under Wine on Xvfb while the window's
thread decoded this photo for over a second, which ends a full-screen run
as any deactivation does.

With the plug-ins in a decoding host (a second Mossfern.scr, started with
/decode-host), the DIB lies in the host and the saver maps only the rows it
converts: the saver's own peak with the photo is then set against the
canvas, the three slots at a canvas's worth of tiles each and 100 MB (goal:
at most that), and the host's peak is read beside it, just before the run
ends."""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import rig  # noqa: E402
import settings_file  # noqa: E402

QUICK = os.environ.get("MOSSFERN_BENCH_QUICK") == "1"
WIDTH, HEIGHT = (2000, 1500) if QUICK else (16000, 12500)
WORK = os.path.join(HERE, "..", "build", "bench", "memory")
TILE = 128
# Three steps decode each of three pictures once; the show steps every 2 s.
# The quick run's 7 s see those three steps.
RUN_SECONDS = 7 if QUICK else 30


def large_photo():
    """The JPEG, made once: a PPM of soft bands written row by row and
    compressed by cjpeg (ImageMagick refuses pictures this large)."""
    photo = os.path.join(WORK, "large-%dx%d.jpg" % (WIDTH, HEIGHT))
    if os.path.exists(photo):
        return photo
    os.makedirs(WORK, exist_ok=True)
    ppm = photo + ".ppm"
    with open(ppm, "wb") as stream:
        stream.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
        base = bytes((x * 7 // 64) % 256 for x in range(3 * WIDTH))
        for y in range(HEIGHT):
            shift = (y // 8) % 256
            stream.write(base[shift:] + base[:shift])
    with open(photo + ".part", "wb") as output:
        subprocess.run(["cjpeg", "-quality", "85", ppm], stdout=output, check=True, timeout=1200)
    os.remove(ppm)
    os.rename(photo + ".part", photo)
    return photo


def small_pictures(folder, count):
    for index in range(count):
        subprocess.run(["convert", "-size", "320x240", "xc:#%02x6080" % (40 + 60 * index),
                        os.path.join(folder, "small%d.png" % index)], check=True, timeout=60)


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as stream:
        for line in stream:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def decode_host_pid():
    """The decoding host of this prefix's saver, or None: a Mossfern.scr
    whose command line holds /decode-host, in this run's Wine prefix."""
    prefix = ("WINEPREFIX=%s" % os.environ["WINEPREFIX"]).encode()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as stream:
                command = stream.read()
            with open("/proc/%s/environ" % entry, "rb") as stream:
                environment = stream.read().split(b"\0")
        except OSError:
            continue
        if b"Mossfern.scr" in command and b"/decode-host" in command and prefix in environment:
            return int(entry)
    return None


def run_peak(folder):
    """The peak resident KB of a test-window run over the folder, and its
    decoding host's (None when it has none)."""
    with settings_file.SettingsFile() as settings:
        settings.write(settings_file.settings_bytes(picture=rig.windows_path(folder)))
        with rig.saver("/t") as saver:
            window = rig.wait_window(name=rig.SAVER_CLASS, timeout=30)
            if window is None:
                return None
            time.sleep(RUN_SECONDS)
            if not saver.running():
                return None
            peak = peak_kb(saver.process.pid)
            host = decode_host_pid()
            host_peak = peak_kb(host) if host is not None else None
            rig.key("x", window)
            saver.wait(60)
    return peak, host_peak


def main():
    photo = large_photo()
    with_large = os.path.join(WORK, "with-large-%dx%d" % (WIDTH, HEIGHT))
    small_only = os.path.join(WORK, "small-only-%dx%d" % (WIDTH, HEIGHT))
    for folder, count in ((with_large, 2), (small_only, 3)):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        small_pictures(folder, count)
    os.link(photo, os.path.join(with_large, os.path.basename(photo)))
    small, small_host = run_peak(small_only)
    large, large_host = run_peak(with_large)
    if small is None or large is None:
        print("FAIL: a run did not last")
        return 1
    dib = 3 * WIDTH * HEIGHT  # 24-bit rows, already a whole number of words
    whole_tiles = -(-WIDTH // TILE) * -(-HEIGHT // TILE) * TILE * TILE * 4
    screen_width, screen_height = rig.screen_size()
    canvas = screen_width * screen_height * 4
    extra = (large - small) * 1024
    print("%d x %d JPEG (%.0f megapixels), Fit off, on a %d x %d canvas: DIB %.0f MB, the whole photo's tiles "
          "%.0f MB, the canvas %.1f MB" % (WIDTH, HEIGHT, WIDTH * HEIGHT / 1e6, screen_width, screen_height,
                                          dib / 2**20, whole_tiles / 2**20, canvas / 2**20))
    print("peak resident: %.0f MB with it, %.0f MB with small pictures only; the photo's share %.0f MB"
          % (large / 1024, small / 1024, extra / 2**20))
    held = os.path.getsize(photo)
    budget = dib + held + 1.2 * canvas
    print("photo's share / (DIB + whole tiles): %.3f" % (extra / (dib + whole_tiles)))
    print("photo's share / (DIB + the file's %.1f MB + 1.2 x the canvas): %.3f (goal <= 1)"
          % (held / 2**20, extra / budget))
    slot = -(-screen_width // TILE) * -(-screen_height // TILE) * TILE * TILE * 4
    own_budget = canvas + 3 * slot + 100 * 2**20
    print("the saver's own peak with the photo %.0f MB against the canvas %.1f MB + three slots of %.1f MB + 100 MB"
          " = %.0f MB: %.3f (goal <= 1)" % (large / 1024, canvas / 2**20, slot / 2**20, own_budget / 2**20,
                                            large * 1024 / own_budget))
    if large_host is None:
        print("no decoding host: the plug-in decodes in the saver's own process")
    else:
        print("the decoding host's peak: %.0f MB with the photo, %.0f MB with small pictures only"
              % (large_host / 1024, (small_host or 0) / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
