"""Key to screen, measured on the real saver under Wine (run by bench/keys.sh
inside `make bench`, which provides the display and the Wine server).

Five photo-like JPEGs larger than the screen, each with a block of its own
colour in the middle: every picture is centred and covers the screen, so the
screen's middle pixel changes at every step. bench/screen_probe.exe presses
Right and polls that pixel; bench/spi_bench.exe times the bundled plug-in's
bare decode of the same photo."""
import concurrent.futures
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import rig  # noqa: E402
import saver_run  # noqa: E402
import settings_file  # noqa: E402

QUICK = os.environ.get("MOSSFERN_BENCH_QUICK") == "1"
# The quick run's photos still cover the test rig's 1024 x 768 screen.
WIDTH, HEIGHT = (1280, 960) if QUICK else (4000, 3000)
PRESSES = 3 if QUICK else 12
PAUSE_MS = 600 if QUICK else 1200
PHOTOS = os.path.join(HERE, "..", "build", "bench", "keys-%dx%d" % (WIDTH, HEIGHT))
PROBE = os.path.join(rig.BUILD, "bench", "screen_probe.exe")
SPI_BENCH = os.path.join(rig.BUILD, "bench", "spi_bench.exe")
COLOURS = ["#e04020", "#20c040", "#2040e0", "#e0c020", "#c020c0"]


def make_photo(index, colour):
    middle = "rectangle %d,%d %d,%d" % (WIDTH // 2 - 200, HEIGHT // 2 - 200, WIDTH // 2 + 200, HEIGHT // 2 + 200)
    subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "-seed", str(20 + index), "plasma:fractal",
                    "-blur", "0x1", "-fill", colour, "-draw", middle, "-quality", "90",
                    os.path.join(PHOTOS, "photo%d.jpg" % index)], check=True, timeout=300)


def photos():
    """The five photos, made once, side by side."""
    done = PHOTOS + ".done"
    if not os.path.exists(done):
        os.makedirs(PHOTOS, exist_ok=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(COLOURS)) as pool:
            for future in [pool.submit(make_photo, *job) for job in enumerate(COLOURS)]:
                future.result()
        open(done, "w").close()
    return PHOTOS


def bare_decode_ms(photo):
    """The bundled plug-in's best decode of the photo, in ms."""
    result = subprocess.run([rig.WINE_RUN, SPI_BENCH, rig.windows_path(saver_run.BUNDLED_PLUGIN),
                             rig.windows_path(photo), "5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            timeout=300)
    return float(result.stdout.decode("latin-1").split()[0])


def main():
    folder = photos()
    decode = bare_decode_ms(os.path.join(folder, "photo0.jpg"))
    with settings_file.SettingsFile() as settings:
        settings.write(settings_file.settings_bytes(picture=rig.windows_path(folder)))
        with saver_run.FullScreenRun() as run:
            if run.window is None or not rig.wait_until(lambda: saver_run.lit_pixels(rig.Screenshot()) > 0, 60):
                print("FAIL: the show did not start")
                return 1
            time.sleep(2)  # the first step's other two decodes
            with rig.Program(PROBE, "keys", PRESSES, PAUSE_MS) as probe:
                probe.wait(PRESSES * (PAUSE_MS / 1000 + 10) + 30)
                lines = probe.output().replace("\r", "").split("\n")
            run.close(30)
    keys = [float(line.split()[1]) for line in lines if line.startswith("key ") and line.split()[1] != "none"]
    if len(keys) < PRESSES:
        print("FAIL: %d of %d presses changed the screen: %s" % (len(keys), PRESSES, lines))
        return 1
    median = statistics.median(keys)
    print("%d x %d JPEG: bare decode by the bundled plug-in %.1f ms (best of 5)" % (WIDTH, HEIGHT, decode))
    print("key to screen over %d presses: median %.1f ms, best %.1f ms, worst %.1f ms"
          % (len(keys), median, min(keys), max(keys)))
    print("key to screen / bare decode: %.3f (goal <= 0.5)" % (median / decode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
