"""The long show and the large library, measured on the real saver under
Wine (run by bench/proof.sh inside `make bench`, which provides the display
and the Wine server). Prints a memory table of the long show and the large
library's scan time, memory and step cost."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import proof_trees  # noqa: E402
import rig  # noqa: E402
import saver_run  # noqa: E402
import settings_file  # noqa: E402

TREES = os.path.join(HERE, "..", "build", "bench", "proof")
QUICK = proof_trees.QUICK
STEPS = int(os.environ.get("PROOF_STEPS", "20" if QUICK else "5000"))
COST_STEPS = 5 if QUICK else 100
PACE = float(os.environ.get("PROOF_PACE", "0.06"))
ADDRESS_SPACE_KB = 4 * 1024 * 1024  # large-address-aware 32-bit process


def cpu_seconds(pid):
    """User plus system time of the whole process, all threads."""
    with open("/proc/%d/stat" % pid) as stream:
        fields = stream.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_for_picture(run, timeout):
    """Seconds until some picture is on screen (the scan has ended and the
    first step was drawn), or None."""
    start = time.time()
    while time.time() - start < timeout:
        if not run.running():
            return None
        if saver_run.lit_pixels(rig.Screenshot()) > 0:
            return time.time() - start
        time.sleep(0.25)
    return None


def long_show():
    folder = proof_trees.show_folder(TREES)
    pictures = len(os.listdir(folder))
    print("long show: %d pictures, %d steps, %.0f ms between presses" % (pictures, STEPS, PACE * 1000))
    with settings_file.SettingsFile() as settings:
        written = settings_file.settings_bytes(picture=rig.windows_path(folder))
        settings.write(written)
        with saver_run.FullScreenRun() as run:
            if run.window is None or wait_for_picture(run, 120) is None:
                print("FAIL: the show did not start")
                return 1
            samples = []
            started = time.time()
            for step in range(1, STEPS + 1):
                # Mostly forward, with a stretch backward every 500 steps.
                key = "Left" if step % 500 >= 480 else "Right"
                run.step(1, key=key, pause=PACE)
                # Every step is sampled, so each round's peak is exact.
                if not run.running():
                    print("FAIL: the saver ended at step %d" % step)
                    return 1
                samples.append((step, *run.memory_kb(), cpu_seconds(run.program.process.pid)))
            elapsed = time.time() - started
            code = run.close(30)
        kept = settings.read() == written
    return report_long_show(samples, pictures, elapsed, code, kept)


def report_long_show(samples, pictures, elapsed, code, kept):
    """The memory curve as the peak of each round through the pictures. The
    resident size at any moment depends on the sizes of the three pictures
    held, so flatness is judged on the peaks. Which pictures stand side by
    side changes with every shuffle, and so one round's peak swings by some
    10 % against the next with nothing growing (seen: 127 to 141 MB from
    round 2 on). Growth is therefore judged between halves: no round of the
    second half may peak more than 5 % above the highest peak of the first
    half, the first round (the start's own set-up) left out."""
    rounds = {}
    for step, resident, committed, cpu in samples:
        index = (step - 1) // pictures
        peak = rounds.setdefault(index, [0, 0, 0.0])
        peak[0], peak[1], peak[2] = max(peak[0], resident), max(peak[1], committed), cpu
    print("%6s %8s %18s %19s %8s" % ("round", "to step", "peak resident KB", "peak committed KB", "CPU s"))
    for index in sorted(rounds):
        resident, committed, cpu = rounds[index]
        print("%6d %8d %18d %19d %8.1f" % (index + 1, min((index + 1) * pictures, STEPS), resident, committed, cpu))
    status = 0
    later = [rounds[index] for index in sorted(rounds) if index >= 1]
    if len(later) >= 2:
        half = len(later) // 2
        first, second = later[:half], later[half:]
        for name, column in (("resident", 0), ("committed", 1)):
            base = max(peak[column] for peak in first)
            highest = max(peak[column] for peak in second)
            growth = (highest - base) / base
            verdict = "ok" if growth <= 0.05 else "FAIL"
            status |= verdict != "ok"
            print("%s: rounds %d-%d peak at most %.1f %% above the highest of rounds 2-%d (goal <= 5 %%) %s"
                  % (name, half + 2, len(rounds), 100 * growth, half + 1, verdict))
    print("steps took %.1f s (%.1f ms each, pacing included); exit code on the closing key: %s; settings kept: %s"
          % (elapsed, 1000 * elapsed / STEPS, code, kept))
    return status | (code != 0) | (not kept)


def large_library():
    folder, deepest = proof_trees.library(TREES)
    print("large library: %d files in %d folders, %d levels deep"
          % (proof_trees.LIBRARY_FILES, proof_trees.LIBRARY_FOLDERS, deepest))
    status = 0
    with settings_file.SettingsFile() as settings:
        written = settings_file.settings_bytes(picture=rig.windows_path(folder))
        settings.write(written)

        # A whole run: the scan, the show, steps, the closing key.
        with saver_run.FullScreenRun() as run:
            pid = run.program.process.pid
            started = time.time()
            peak = [0, 0]

            def sample():
                resident, committed = run.memory_kb()
                peak[0], peak[1] = max(peak[0], resident), max(peak[1], committed)
                return run.running() and saver_run.lit_pixels(rig.Screenshot()) > 0

            shown = rig.wait_until(sample, 600, interval=0.5)
            scan = time.time() - started
            if not shown:
                print("FAIL: no picture within 600 s")
                return 1
            resident, committed = run.memory_kb()
            print("first picture on screen (screenshots 0.5 s apart): %.1f s; resident %d MB, committed %d MB"
                  " (peak %d / %d MB) of %d MB"
                  % (scan, resident // 1024, committed // 1024, peak[0] // 1024, peak[1] // 1024,
                     ADDRESS_SPACE_KB // 1024))
            status |= peak[1] > ADDRESS_SPACE_KB * 3 // 4

            # Step cost: CPU time of paced steps less that of as long idle,
            # once the scan that goes on behind the show has ended (the
            # process's CPU has settled: under 50 ms in a second).
            settled = cpu_seconds(pid)
            for _ in range(120):
                time.sleep(1)
                now = cpu_seconds(pid)
                if now - settled < 0.05:
                    break
                settled = now
            resident, committed = run.memory_kb()
            print("the scan behind the show ended within %.0f s of the start; resident %d MB, committed %d MB"
                  % (time.time() - started, resident // 1024, committed // 1024))
            status |= committed > ADDRESS_SPACE_KB * 3 // 4
            idle_start = cpu_seconds(pid)
            time.sleep(COST_STEPS * 0.2)
            idle = cpu_seconds(pid) - idle_start
            steps_start = cpu_seconds(pid)
            run.step(COST_STEPS, pause=0.2)
            stepping = cpu_seconds(pid) - steps_start
            print("step cost: %.1f ms of CPU per step (%.2f s for %d steps, %.2f s idle for as long)"
                  % (1000 * (stepping - idle) / COST_STEPS, stepping, COST_STEPS, idle))
            status |= not run.running()
            code = run.close(30)
            print("exit code on the closing key: %s" % code)
            status |= code != 0

        # Closing 2 s into a run, while the scan of a large library still
        # runs behind the show.
        with saver_run.FullScreenRun() as run:
            time.sleep(2.0)
            showing = saver_run.lit_pixels(rig.Screenshot()) > 0
            pressed = time.time()
            code = run.close(30)
            print("closed 2 s into the run (%s): ended in %.1f s (wait 6 s), exit code %s"
                  % ("a picture on screen" if showing else "the screen still black", time.time() - pressed, code))
            status |= code != 0
        kept = settings.read() == written
        print("settings kept: %s" % kept)
    return status | (not kept)


def main():
    status = long_show()
    status |= large_library()
    return 1 if status else 0


if __name__ == "__main__":
    sys.exit(main())
