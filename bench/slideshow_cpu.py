"""The CPU share of a running full-screen show between its steps.

Runs Mossfern.scr /s on a few test pictures and samples the CPU time of all its
threads (from /proc, in nanoseconds) every 50 ms for 24 s. A step comes
about every two seconds; the median over quarter-second windows is the share
between steps, the mean over the whole time the share with the steps.

A bare PeekMessageA + Sleep(10) loop (bench/idle_loop_bench.cpp) is measured
the same way just before, as the floor the figure is set against.

    python3 bench/slideshow_cpu.py TOP BUILD

MOSSFERN_BENCH_QUICK=1 measures over 3 s instead of 24.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(sys.argv[1], "tests", "e2e"))
os.environ.setdefault("MOSSFERN_SOURCE", sys.argv[1])
os.environ.setdefault("MOSSFERN_BUILD", sys.argv[2])

import rig  # noqa: E402
import show  # noqa: E402

SAMPLE = 0.05
WINDOW = 0.25
DURATION = 3 if os.environ.get("MOSSFERN_BENCH_QUICK") == "1" else 24
LOOP_BENCH = os.path.join(rig.BUILD, "bench", "idle_loop_bench.exe")


def cpu_ns(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stream:
                total += int(stream.read().split()[0])
        except (OSError, ValueError):
            pass  # a thread that ended between the listing and the read
    return total


def bare_loop_share():
    """The bare loop's CPU share of a core over DURATION s, once settled."""
    with rig.Program(LOOP_BENCH, "peek", DURATION + 3) as loop:
        time.sleep(1)
        pid = loop.process.pid
        start, start_cpu = time.time(), cpu_ns(pid)
        time.sleep(DURATION)
        share = (cpu_ns(pid) - start_cpu) / 1e9 / (time.time() - start)
        # Measured: the rest of its time is a margin for a late start only.
        loop.close()
    return share


def main():
    floor = bare_loop_share()
    saved = None
    if os.path.exists(rig.settings_path()):
        saved = tempfile.mktemp()
        shutil.copyfile(rig.settings_path(), saved)
    try:
        with show.Show() as folder:
            for i in range(6):
                folder.add_picture("p%d" % i, 640 + 40 * i, 480, 0x305070 + 0x101010 * i)
            with rig.saver("/s") as saver:
                if not folder.wait_decodes(3, 30):
                    print("the show did not start")
                    return 1
                time.sleep(1)
                pid = saver.process.pid
                samples = []
                end = time.time() + DURATION
                while time.time() < end:
                    samples.append((time.time(), cpu_ns(pid)))
                    time.sleep(SAMPLE)
                steps = len(folder.decodes()) - 3
                rig.key("x")
                saver.wait(15)
    finally:
        if saved:
            shutil.move(saved, rig.settings_path())

    shares = []
    start_time, start_cpu = samples[0]
    for when, cpu in samples[1:]:
        if when - start_time >= WINDOW:
            shares.append((cpu - start_cpu) / 1e9 / (when - start_time))
            start_time, start_cpu = when, cpu
    total = (samples[-1][1] - samples[0][1]) / 1e9 / (samples[-1][0] - samples[0][0])
    print("running show, %d steps in %d s: CPU between steps %.2f %% of a core (median of %d windows of %.2f s; "
          "goal <= 1 %%), %.2f %% with the steps" % (steps, DURATION, 100 * statistics.median(shares), len(shares),
                                                     WINDOW, 100 * total))
    between = statistics.median(shares)
    print("bare PeekMessageA + Sleep(10) loop: %.2f %% of a core; between steps / bare loop: %.3f"
          % (100 * floor, between / floor if floor > 0 else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
