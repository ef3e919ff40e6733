#!/bin/sh
# The peak memory of a 200-megapixel photo (16000 x 12500 JPEG) in a running
# show (the test window, Fit off), beside a show of small pictures only in
# the same run: what it costs beyond its DIB and its file, against the
# canvas's own memory (goal: at most 1.2 times); and the saver's own peak
# with the photo against the canvas, its three slots and 100 MB (goal: at
# most that), with its decoding host's peak beside it.
# MOSSFERN_BENCH_QUICK=1 uses a 3-megapixel photo.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/memory.py"
