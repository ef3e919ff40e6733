#!/bin/sh
# The peak memory of a 200-megapixel photo (16000 x 12500 JPEG) in a running
# show (the test window), beside a show of small pictures only in the same
# run: the difference against the photo's DIB and its tiles (goal: at most
# 15 % more). MOSSFERN_BENCH_QUICK=1 uses a 3-megapixel photo.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/memory.py"
