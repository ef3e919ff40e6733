#!/bin/sh
# Key to screen with 12-megapixel photos: the time from a Right arrow press
# to the new picture on screen, polled through GetPixel on the screen's DC
# from inside Wine, against a bare decode of the same photo by the bundled
# plug-in (GetPicture from the file to the DIB), both in this one run.
# Goal: at most half a bare decode. MOSSFERN_BENCH_QUICK=1 uses small photos.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/keys.py"
