#!/usr/bin/python3
"""Pillow's own decode of one picture file, timed inside this one process:
Image.open and load, best of RUNS, printed in microseconds.

    pillow_decode.py FILE RUNS
"""

import sys
import time

from PIL import Image

path, runs = sys.argv[1], int(sys.argv[2])
best = None
for _ in range(runs):
    start = time.perf_counter_ns()
    with Image.open(path) as image:
        image.load()
    elapsed = time.perf_counter_ns() - start
    best = elapsed if best is None else min(best, elapsed)
print(best // 1000)
