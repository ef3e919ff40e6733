#!/bin/sh
# The HEIF plug-in and the image plug-in's JPEG XL against the same
# libraries decoding natively: one 12-megapixel (4000 x 3000) photo-like
# HEIC, AVIF and JPEG XL file each, decoded by mossfern_heif.spi or
# mossfern_image.spi under Wine (GetPicture from memory to the finished DIB,
# timed inside the process; the libraries cross-built for i686 with their
# SSE and AVX2 code) and by a small native program over the same libraries
# built optimised for this machine (tools/decoder-libraries bench, x86-64
# with its AVX2 and AVX-512 code), best of five each, in this one run.
# Goal: a ratio of at most 1.5 each. A second line, for explanation only,
# holds the native libraries' vector code to what the 32-bit build has
# (bench/native_decode_bench.cpp).
# MOSSFERN_BENCH_QUICK=1 decodes a 640 x 480 photo once each, its native side
# over the libraries that the native tests already built (with the
# sanitizers), so that the gate never builds the optimised set.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
runs=5
size=4000x3000
variant=bench flags=""
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then
  runs=1 size=640x480 variant=native
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all"
fi
work="$build/bench/modern"
mkdir -p "$work"

"$source/tools/decoder-libraries" $variant
deps="$source/build/deps/$variant"
harness="$work/native_decode_bench_$variant"
if [ ! -x "$harness" ] || [ "$harness" -ot "$source/bench/native_decode_bench.cpp" ] || [ "$harness" -ot "$deps/stamp" ]; then
  c++ -O2 -std=c++17 $flags -DJXL_STATIC_DEFINE -DJXL_THREADS_STATIC_DEFINE -I"$deps/include" \
    "$source/bench/native_decode_bench.cpp" -o "$harness" \
    "$deps/lib/libheif.a" "$deps/lib/libde265.a" "$deps/lib/libdav1d.a" "$deps/lib/libjxl_dec.a" \
    "$deps/lib/libjxl_threads.a" "$deps/lib/libhwy.a" "$deps/lib/libbrotlidec-static.a" \
    "$deps/lib/libbrotlicommon-static.a" -lpthread
fi

# A plasma fractal, softened, looks to the encoders much like a photo.
photo="$work/photo_$size.png"
[ -s "$photo" ] || convert -size $size -seed 12 plasma:fractal -blur 0x1 -depth 8 PNG24:"$photo"
[ -s "$work/photo_$size.heic" ] || heif-enc -q 80 -o "$work/photo_$size.heic" "$photo" >/dev/null
[ -s "$work/photo_$size.avif" ] || avifenc -s 8 -j all --min 20 --max 30 "$photo" "$work/photo_$size.avif" >/dev/null
[ -s "$work/photo_$size.jxl" ] || cjxl -d 1.0 "$photo" "$work/photo_$size.jxl" >/dev/null 2>&1

windows_path() { echo "Z:$1" | tr / '\\'; }
for entry in "HEIC heif mossfern_heif.spi photo_$size.heic" "AVIF heif mossfern_heif.spi photo_$size.avif" \
  "JPEG-XL jxl mossfern_image.spi photo_$size.jxl"; do
  set -- $entry
  native=$("$harness" "$2" "$work/$4" $runs)
  wine=$("$source/tools/wine-run" "$build/bench/spi_bench.exe" "$(windows_path "$build/$3")" \
    "$(windows_path "$work/$4")" $runs | tr -d '\r')
  i686=$("$harness" "$2" "$work/$4" $runs i686)
  awk -v format="$1" -v plugin="$3" -v spi="${wine%% *}" -v native="${native%% *}" -v i686="${i686%% *}" \
    -v size="${wine#* }" -v runs=$runs 'BEGIN {
    printf "%s %s decode, best of %d: %s under Wine %.1f ms, the same libraries natively %.1f ms\n", format, size, runs, plugin, spi, native
    printf "ratio spi/native: %.2f (goal <= 1.5)\n", spi / native
    printf "  explanation only: natively held to the 32-bit vector code %.1f ms, ratio spi/native-i686 %.2f\n", i686, spi / i686
  }'
done
