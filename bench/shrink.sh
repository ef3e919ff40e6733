#!/bin/sh
# Shrinking a large photo as it loads, against decoding it: one 12-megapixel
# (4000 x 3000) photo-like JPEG decoded by mossfern_image.spi under Wine and
# shrunk from its DIB to 1440 x 1080 (the largest that fits 75 % of a full-HD
# screen's height) on the shrink workers, best of nine each, alternating in
# this one run. Goal: the shrink takes at most half the decode's time.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
runs=9
work="$build/bench/spi"
mkdir -p "$work"

# The same photo as the plug-in's own bench.
photo="$work/photo_4000x3000.jpg"
if [ ! -s "$photo" ]; then
  convert -size 4000x3000 -seed 12 plasma:fractal -blur 0x1 -quality 90 "$photo"
fi

windows_path() { echo "Z:$1" | tr / '\\'; }
result=$("$source/tools/wine-run" "$build/bench/shrink_bench.exe" \
  "$(windows_path "$build/mossfern_image.spi")" "$(windows_path "$photo")" 1440 1080 $runs | tr -d '\r')
set -- $result
awk -v decode="$1" -v shrink="$2" -v one="$3" -v size="$4" -v runs="$runs" 'BEGIN {
  printf "JPEG %s, best of %d under Wine: decode %.1f ms, shrink to 1440x1080 %.1f ms\n", size, runs, decode, shrink
  printf "ratio shrink/decode: %.2f (goal <= 0.5)\n", shrink / decode
  printf "  the shrink on one thread: %.1f ms (%.2f of the decode)\n", one, one / decode
}'
