#!/bin/sh
# How soon the show starts on the large library (300,000 files in 3,000
# folders, ten top-level parts): the first picture's time against a bare
# walk of the same tree in the same run, five runs' first pictures and the
# parts they came from, and the parts the show reaches once the scan is
# over. The tree is generated once under build/bench/proof and reused.
# MOSSFERN_BENCH_QUICK=1 runs it twice on a tiny tree.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/start.py"
