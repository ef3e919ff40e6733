#!/bin/sh
# Shrinking a large photo as it loads, against decoding it: one 12-megapixel
# (4000 x 3000) photo-like JPEG decoded by mossfern_image.spi under Wine and
# shrunk from its DIB to 1440 x 1080 (the largest that fits 75 % of a full-HD
# screen's height) on the shrink workers, best of nine each, alternating in
# this one run. Goal: the shrink takes at most half the decode's time.
# MOSSFERN_BENCH_QUICK=1 shrinks the quick run's 800 x 600 photo to 360 x 270,
# twice.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
runs=9
size=4000x3000
fit_width=1440 fit_height=1080
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then runs=2; size=800x600; fit_width=360 fit_height=270; fi
work="$build/bench/spi"
mkdir -p "$work"

# The same photo as the plug-in's own bench.
photo="$work/photo_$size.jpg"
if [ ! -s "$photo" ]; then
  convert -size $size -seed 12 plasma:fractal -blur 0x1 -quality 90 "$photo"
fi

windows_path() { echo "Z:$1" | tr / '\\'; }
result=$("$source/tools/wine-run" "$build/bench/shrink_bench.exe" \
  "$(windows_path "$build/mossfern_image.spi")" "$(windows_path "$photo")" $fit_width $fit_height $runs | tr -d '\r')
set -- $result
awk -v decode="$1" -v shrink="$2" -v one="$3" -v size="$4" -v runs="$runs" -v fit="${fit_width}x$fit_height" 'BEGIN {
  printf "JPEG %s, best of %d under Wine: decode %.1f ms, shrink to %s %.1f ms\n", size, runs, decode, fit, shrink
  printf "ratio shrink/decode: %.2f (goal <= 0.5)\n", shrink / decode
  printf "  the shrink on one thread: %.1f ms (%.2f of the decode)\n", one, one / decode
}'
