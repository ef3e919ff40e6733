#!/bin/sh
# The bundled image plug-in against libjpeg-turbo's own djpeg: the time to
# decode one 12-megapixel photo-like JPEG, by mossfern_image.spi under Wine
# (GetPicture from the file to the finished DIB, timed inside the process;
# its libjpeg-turbo is cross-built with the i386 SIMD) and by djpeg natively
# (the whole run, output thrown away), best of nine each, in this one run.
# Goal: a ratio of at most 1.3. MOSSFERN_BENCH_QUICK=1 decodes an 800 x 600
# photo twice each.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
runs=9
size=4000x3000
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then runs=2; size=800x600; fi
work="$build/bench/spi"
mkdir -p "$work"

photo="$work/photo_$size.jpg"
if [ ! -s "$photo" ]; then
  # A plasma fractal, softened, looks to the encoder much like a photo: smooth
  # areas with fine detail, neither flat nor noise.
  convert -size $size -seed 12 plasma:fractal -blur 0x1 -quality 90 "$photo"
fi

best_djpeg=""
run=0
while [ $run -lt $runs ]; do
  start=$(date +%s%N)
  djpeg -outfile /dev/null "$photo"
  end=$(date +%s%N)
  time=$(( (end - start) / 1000 ))
  if [ -z "$best_djpeg" ] || [ "$time" -lt "$best_djpeg" ]; then best_djpeg=$time; fi
  run=$(( run + 1 ))
done

windows_path() { echo "Z:$1" | tr / '\\'; }
result=$("$source/tools/wine-run" "$build/bench/spi_bench.exe" \
  "$(windows_path "$build/mossfern_image.spi")" "$(windows_path "$photo")" $runs | tr -d '\r')
best_spi=${result%% *}
size=${result#* }

awk -v spi="$best_spi" -v djpeg="$best_djpeg" -v size="$size" -v runs="$runs" 'BEGIN {
  djpeg_ms = djpeg / 1000
  printf "JPEG %s decode, best of %d: mossfern_image.spi under Wine %.1f ms, djpeg (libjpeg-turbo) natively %.1f ms\n", size, runs, spi, djpeg_ms
  printf "ratio spi/djpeg: %.2f (goal <= 1.3)\n", spi / djpeg_ms
}'
