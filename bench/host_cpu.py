"""The CPU share of a running full-screen saver while it waits, beside the
floor that the platform puts under it.

Three processes run one after another on the run's display, each measured
over 10 s of wall time once it has settled: a loop of Sleep(10) alone, the
saver's loop with nothing of the saver in it (PeekMessageA, then Sleep(10),
bench/idle_loop_bench.cpp), and Mossfern.scr /s on an empty show (a settings
file naming an empty picture folder). The CPU time is user + system of all
threads, read from /proc/<pid>/stat at the start and the end; this prefix's
wineserver, which answers every PeekMessageA, is measured beside each.

    python3 bench/host_cpu.py TOP BUILD

MOSSFERN_BENCH_QUICK=1 measures over 1 s instead of 10.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(sys.argv[1], "tests", "e2e"))
os.environ.setdefault("MOSSFERN_SOURCE", sys.argv[1])
os.environ.setdefault("MOSSFERN_BUILD", sys.argv[2])

import rig  # noqa: E402
import show  # noqa: E402

QUICK = os.environ.get("MOSSFERN_BENCH_QUICK") == "1"
DURATION = 1 if QUICK else 10
SETTLE = 1 if QUICK else 2
TICKS = os.sysconf("SC_CLK_TCK")
LOOP_BENCH = os.path.join(rig.BUILD, "bench", "idle_loop_bench.exe")


def cpu_seconds(pid):
    """utime + stime of the process: fields 14 and 15 of its stat line,
    counted after the parenthesised program name, which may hold spaces."""
    with open("/proc/%d/stat" % pid) as stream:
        fields = stream.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def wineserver_pid():
    """This prefix's wineserver, known by its program and its WINEPREFIX."""
    prefix = ("WINEPREFIX=%s" % os.environ["WINEPREFIX"]).encode()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            program = os.path.basename(os.readlink("/proc/%s/exe" % entry))
            with open("/proc/%s/environ" % entry, "rb") as stream:
                environment = stream.read().split(b"\0")
        except OSError:
            continue
        if program.startswith("wineserver") and prefix in environment:
            return int(entry)
    return None


def shares(pid, server):
    """The process's and the server's shares of one core over DURATION s.
    The Popen pid is the Windows process itself: wine execs its loader."""
    start = time.time()
    process_start = cpu_seconds(pid)
    server_start = cpu_seconds(server)
    time.sleep(DURATION)
    wall = time.time() - start
    return (cpu_seconds(pid) - process_start) / wall, (cpu_seconds(server) - server_start) / wall


def loop_shares(kind, server):
    with rig.Program(LOOP_BENCH, kind, SETTLE + DURATION + 5) as loop:
        time.sleep(SETTLE)
        result = shares(loop.process.pid, server)
        # Its margin past the measured time is only there in case Wine starts
        # it late: once measured it is stopped, gone before the next figure.
        loop.close()
    return result


def saver_shares(server):
    with show.Show(), rig.saver("/s") as saver:
        if not rig.wait_saver_window(saver) or not rig.wait_until(rig.screensaver_running, 20):
            return None
        time.sleep(SETTLE)  # the start-up's own work is not part of the figure
        result = shares(saver.process.pid, server)
        rig.key("x")
        saver.wait(15)
    return result


def main():
    server = wineserver_pid()
    if server is None:
        print("the run's wineserver was not found")
        return 1
    sleep_only = loop_shares("sleep", server)
    bare_loop = loop_shares("peek", server)
    saver = saver_shares(server)
    if saver is None:
        print("the full-screen saver did not start")
        return 1
    print("CPU share of one core over %d s of wall time (process + its wineserver share):" % DURATION)
    print("  Sleep(10) loop alone:             %5.2f %% + %5.2f %%" % (100 * sleep_only[0], 100 * sleep_only[1]))
    print("  PeekMessageA + Sleep(10) loop:    %5.2f %% + %5.2f %%" % (100 * bare_loop[0], 100 * bare_loop[1]))
    print("  full-screen saver, waiting:       %5.2f %% + %5.2f %% (goal <= 1 %%)" % (100 * saver[0], 100 * saver[1]))
    floor = bare_loop[0] + bare_loop[1]
    if floor > 0:
        print("empty show / bare PeekMessageA + Sleep(10) loop, process and server together: %.3f (goal <= 0.25)"
              % ((saver[0] + saver[1]) / floor))
    return 0


if __name__ == "__main__":
    sys.exit(main())
