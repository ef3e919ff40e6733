#!/bin/sh
# What decoding through the decoding host (PluginManager::Decode) costs
# against the bundled plug-in called in the same process, as the saver called
# it before the host, from the decode to a filled cache slot
# (bench/host_cost_bench.cpp: both sides then convert the DIB as the saver
# does, unscaled, Fit off, on a canvas of the screen's size; the host's
# picture mapped only in the rows of the part shown), taking turns in one
# program in this one run, best of each:
#   - a 12-megapixel (4000 x 3000) photo-like JPEG: goal at most 1.1 times;
#   - a 300 x 200 PNG: goal at most 2 ms more.
# Then key to screen on the real saver, today's against the one before the
# decoding host, with 12-megapixel photos (bench/host_keys.py).
# MOSSFERN_BENCH_QUICK=1 uses an 800 x 600 photo and fewer rounds.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
rounds=15 small_rounds=60
size=4000x3000
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then rounds=2 small_rounds=5 size=800x600; fi
# Away from the bench programs, whose own folder a saver inside them would
# search for plug-ins.
work="$source/build/bench/host-cost"
mkdir -p "$work/plugins"
# The manager's folder holds the bundled plug-in alone.
cp "$build/mossfern_image.spi" "$work/plugins/"

# The same photo as the plug-in's own bench.
photo="$build/bench/spi/photo_$size.jpg"
if [ ! -s "$photo" ]; then
  mkdir -p "$build/bench/spi"
  convert -size $size -seed 12 plasma:fractal -blur 0x1 -quality 90 "$photo"
fi
small="$work/small_300x200.png"
[ -s "$small" ] || convert -size 300x200 -seed 12 plasma:fractal -blur 0x1 PNG24:"$small"

windows_path() { echo "Z:$1" | tr / '\\'; }
both() {
  "$source/tools/wine-run" "$build/bench/host_cost_bench.exe" "$(windows_path "$work/plugins")" \
    "$(windows_path "$1")" "$2" 0 | tr -d '\r'
}

set -- $(both "$photo" $rounds)
awk -v inside="$1" -v manager="$2" -v size="$3" -v copy="$4" -v rounds=$rounds 'BEGIN {
  printf "JPEG %s, decode into a slot, best of %d under Wine: in-process GetPicture %.1f ms, PluginManager::Decode through the decoding host %.1f ms\n", size, rounds, inside, manager
  printf "ratio Decode/in-process: %.3f (goal <= 1.1)\n", manager / inside
  printf "  explanation only: the host'"'"'s copy of the DIB into a fresh section (made, filled, closed) %.1f ms\n", copy
}'
set -- $(both "$small" $small_rounds)
awk -v inside="$1" -v manager="$2" -v size="$3" -v copy="$4" -v rounds=$small_rounds 'BEGIN {
  printf "PNG %s, decode into a slot, best of %d under Wine: in-process GetPicture %.2f ms, PluginManager::Decode through the decoding host %.2f ms\n", size, rounds, inside, manager
  printf "difference Decode - in-process: %+.2f ms (goal <= 2 ms)\n", manager - inside
  printf "  explanation only: the host'"'"'s copy of the DIB into a fresh section %.2f ms\n", copy
}'

python3 "$source/bench/host_keys.py"
