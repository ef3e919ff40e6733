#!/bin/sh
# Input while the saver decodes: a key and mouse moves during the decode of
# a 200-megapixel photo and of a 256-megapixel noise PNG, each the one
# picture of a full-screen show, against the same input to an empty show in
# this one run: the time from the input to the saver's end (bench/busy.py).
# Goal: at most 0.2 s more than the empty show. MOSSFERN_BENCH_QUICK=1 uses
# small pictures.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/busy.py"
