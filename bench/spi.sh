#!/bin/sh
# The bundled image plug-in against the libraries' own tools: the time to
# decode one 12-megapixel photo-like picture, by mossfern_image.spi under
# Wine (GetPicture from the file to the finished DIB, timed inside the
# process; its libraries cross-built for i686, libjpeg-turbo with the i386
# SIMD and libwebp with its SSE2 code) and by the tool natively (the whole
# run, output thrown away), best of nine each, in this one run:
#   JPEG          against libjpeg-turbo's djpeg
#   TIFF (LZW)    against libtiff's tiffcp, writing the picture uncompressed
#   WebP (lossy)  against libwebp's dwebp -ppm
#   BMP (24-bit), TGA (24-bit, raw) and PSD (8-bit RGB, PackBits) against
#                 Pillow's decode (Image.open and load), timed inside one
#                 python process (bench/pillow_decode.py), so that python's
#                 start is not counted
# Goal: a ratio of at most 1.3 for each. MOSSFERN_BENCH_QUICK=1 decodes an
# 800 x 600 photo twice each.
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
tiff="$work/photo_${size}_lzw.tif"
[ -s "$tiff" ] || convert "$photo" -compress LZW "$tiff"
webp="$work/photo_$size.webp"
[ -s "$webp" ] || cwebp -quiet -q 80 "$photo" -o "$webp"
bmp="$work/photo_$size.bmp"
[ -s "$bmp" ] || convert "$photo" -type TrueColor "BMP3:$bmp"
# The TGA as Pillow writes one: 24 bits, raw, rows bottom-up.
tga="$work/photo_$size.tga"
[ -s "$tga" ] || /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$photo" "$tga"
# The PSD as ImageMagick writes one with its run-length coding asked for.
psd="$work/photo_$size.psd"
[ -s "$psd" ] || convert "$photo" -depth 8 -compress RLE "PSD:$psd"

# The best wall time, in microseconds, of `runs` runs of the command given.
native_best() {
  best=""
  run=0
  while [ $run -lt $runs ]; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    time=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$time" -lt "$best" ]; then best=$time; fi
    run=$(( run + 1 ))
  done
  echo "$best"
}

windows_path() { echo "Z:$1" | tr / '\\'; }

# against LABEL FILE TOOL-NAME TOOL-MICROSECONDS: the plug-in's time beside the tool's.
against() {
  label=$1 file=$2 tool=$3 best_tool=$4
  result=$("$source/tools/wine-run" "$build/bench/spi_bench.exe" \
    "$(windows_path "$build/mossfern_image.spi")" "$(windows_path "$file")" $runs | tr -d '\r')
  awk -v spi="${result%% *}" -v native="$best_tool" -v size="${result#* }" -v runs="$runs" -v label="$label" \
    -v tool="$tool" 'BEGIN {
    native_ms = native / 1000
    printf "%s %s decode, best of %d: mossfern_image.spi under Wine %.1f ms, %s natively %.1f ms\n", label, size, runs, spi, tool, native_ms
    printf "ratio spi/%s: %.2f (goal <= 1.3)\n", tool, spi / native_ms
  }'
}

# compare LABEL FILE TOOL-NAME TOOL-COMMAND...
compare() {
  label=$1 file=$2 tool=$3
  shift 3
  against "$label" "$file" "$tool" "$(native_best "$@")"
}

compare JPEG "$photo" djpeg djpeg -outfile /dev/null "$photo"
# tiffcp seeks back in what it writes, so it writes a real file.
compare "TIFF (LZW)" "$tiff" tiffcp tiffcp -c none "$tiff" "$work/tiffcp_out.tif"
rm -f "$work/tiffcp_out.tif"
compare "WebP (lossy)" "$webp" dwebp dwebp -quiet -ppm "$webp" -o /dev/null
against "BMP (24-bit)" "$bmp" pillow "$(/usr/bin/python3 "$source/bench/pillow_decode.py" "$bmp" $runs)"
against TGA "$tga" pillow "$(/usr/bin/python3 "$source/bench/pillow_decode.py" "$tga" $runs)"
against "PSD (PackBits)" "$psd" pillow "$(/usr/bin/python3 "$source/bench/pillow_decode.py" "$psd" $runs)"
