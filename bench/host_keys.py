"""Key to screen when the key's picture must be decoded first, on the real
saver under Wine (run by bench/host_cost.sh inside `make bench`): today's
saver against the saver before the decoding host (bench/saver_before_host.py),
in this one run, runs of the two taking turns.

A show of two photo-like JPEGs, each with a block of its own colour in the
middle: with fewer than three pictures the show's three slots cannot hold
distinct neighbours, so every Right press decodes the picture it shows
before showing it (and then its neighbours). bench/screen_probe.exe presses
Right and polls the middle pixel of the screen from inside Wine until it
changes. Both savers read the photos with the same bundled plug-in, from a
plug-in folder that holds it alone. MOSSFERN_BENCH_QUICK=1 runs today's
saver only, on smaller photos."""
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import keys  # noqa: E402
import rig  # noqa: E402
import saver_before_host  # noqa: E402
import saver_run  # noqa: E402
import settings_file  # noqa: E402

QUICK = keys.QUICK
PRESSES = 3 if QUICK else 8
ROUNDS = 1 if QUICK else 3
# A press's decode and its two neighbours' after it, with room to spare.
PAUSE_MS = 1000 if QUICK else 1500
WORK = os.path.join(rig.SOURCE, "build", "bench", "host-keys")


def show_folders():
    """(pictures, plugins): two of the key bench's photos, and the plug-in."""
    photos = keys.photos()
    pictures = os.path.join(WORK, "pictures-%dx%d" % (keys.WIDTH, keys.HEIGHT))
    plugins = os.path.join(WORK, "plugins")
    for folder in (pictures, plugins):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for index in range(2):
        os.link(os.path.join(photos, "photo%d.jpg" % index), os.path.join(pictures, "photo%d.jpg" % index))
    shutil.copyfile(saver_run.BUNDLED_PLUGIN, os.path.join(plugins, "mossfern_image.spi"))
    return pictures, plugins


def presses(saver):
    """The key-to-screen times in ms of one full-screen run, or None."""
    with rig.Program(saver, "/s") as run:
        window = rig.wait_window(name=rig.SAVER_CLASS, timeout=30)
        if window is None or not rig.wait_until(lambda: saver_run.lit_pixels(rig.Screenshot()) > 0, 60):
            return None
        time.sleep(2)  # the first step's neighbours
        with rig.Program(keys.PROBE, "keys", PRESSES, PAUSE_MS) as probe:
            probe.wait(PRESSES * (PAUSE_MS / 1000 + 10) + 30)
            lines = probe.output().replace("\r", "").split("\n")
        rig.key("x", window)
        run.wait(30)
    times = [float(line.split()[1]) for line in lines if line.startswith("key ") and line.split()[1] != "none"]
    return times if len(times) == PRESSES else None


def main():
    pictures, plugins = show_folders()
    sides = [("today's saver", rig.SAVER)]
    if QUICK:
        print("the saver before the decoding host: left out of the quick run")
    else:
        before, why = saver_before_host.saver()
        if before is None:
            print("the saver before the decoding host: not measured, %s" % why)
        elif before == rig.SAVER:
            print("this tree has no decoding host: both sides are its own saver")
            sides.append(("the same saver again", before))
        else:
            sides.append(("the saver before the host", before))
    times = {label: [] for label, _ in sides}
    with settings_file.SettingsFile() as settings:
        settings.write(settings_file.settings_bytes(plugin=rig.windows_path(plugins),
                                                    picture=rig.windows_path(pictures)))
        for _ in range(ROUNDS):
            for label, saver in sides:
                got = presses(saver)
                if got is None:
                    print("FAIL: %s did not show every press" % label)
                    return 1
                times[label] += got
    print("%d x %d JPEG, a show of two, every Right press decoding the picture it shows:"
          % (keys.WIDTH, keys.HEIGHT))
    for label, _ in sides:
        print("  %s: key to screen median %.1f ms over %d presses (best %.1f, worst %.1f)"
              % (label, statistics.median(times[label]), len(times[label]), min(times[label]),
                 max(times[label])))
    if len(sides) == 2:
        today = statistics.median(times[sides[0][0]])
        before = statistics.median(times[sides[1][0]])
        print("key to screen, today's saver / %s: %.3f (goal <= 1.1)" % (sides[1][0], today / before))
    return 0


if __name__ == "__main__":
    sys.exit(main())
