#!/bin/sh
# The colour step's cost in the bundled plug-in under Wine: GetPicture from
# the file to the finished DIB, best of thirty each, in this one run, of
#   - a 12-megapixel photo-like JPEG tagged with a Display P3 profile, against
#     the same file with the profile stripped (the same scan, byte for byte):
#     goal at most 1.15;
#   - the untagged file with colour profiles on, against the same with them
#     off in the plug-in's settings, where the decode never looks for a
#     profile, as before colour profiles were applied: goal at most 1.02;
#   - a 12-megapixel HEIC tagged Display P3 (its colr a profile) through the
#     HEIF plug-in, against the same file whose colr box is renamed to a free
#     box, which libheif passes over (the same coded bytes): no goal, the
#     figure is reported.
# MOSSFERN_BENCH_QUICK=1 decodes an 800 x 600 photo of each kind twice.
set -eu
build=${MOSSFERN_BUILD:?}
source=${MOSSFERN_SOURCE:?}
runs=3
rounds=10
size=4000x3000
label=12-megapixel
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then runs=1; rounds=2; size=800x600; label=$size; fi
work="$build/bench/colour"
mkdir -p "$work"

untagged="$work/photo_$size.jpg"
tagged="$work/photo_${size}_p3.jpg"
if [ ! -s "$tagged" ]; then
  convert -size $size -seed 12 plasma:fractal -blur 0x1 -quality 90 "$untagged"
  # The profile goes into an APP2 segment right after SOI; the scan stays
  # as it was.
  /usr/bin/python3 - "$source/tests/spi_support" "$untagged" "$tagged" <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[1])
import colour_profiles
profile = colour_profiles.display_p3()
with open(sys.argv[2], "rb") as f:
    data = f.read()
segment = b"ICC_PROFILE\0\x01\x01" + profile
with open(sys.argv[3], "wb") as f:
    f.write(data[:2] + b"\xff\xe2" + struct.pack(">H", len(segment) + 2) + segment + data[2:])
PY
fi

heic_size=$size
heic_tagged="$work/photo_${heic_size}_p3.heic"
heic_stripped="$work/photo_${heic_size}_stripped.heic"
if [ ! -s "$heic_stripped" ]; then
  convert "$tagged" -resize "$heic_size!" "$work/heic_source.jpg"
  # convert keeps the JPEG's profile, and heif-enc puts it in a prof colr.
  heif-enc -q 85 -o "$heic_tagged" "$work/heic_source.jpg" >/dev/null
  rm -f "$work/heic_source.jpg"
  /usr/bin/python3 - "$heic_tagged" "$heic_stripped" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert data.count(b"colrprof") == 1, "one prof colr box"
open(sys.argv[2], "wb").write(data.replace(b"colrprof", b"freeprof"))
PY
fi

user=${USER:-$(id -un)}
settings="$WINEPREFIX/drive_c/users/$user/AppData/Local/Mossfernspi.txt"
saved="$work/settings.saved"
rm -f "$saved"
[ -e "$settings" ] && cp "$settings" "$saved"
restore() { rm -f "$settings"; [ -e "$saved" ] && mv "$saved" "$settings"; return 0; }
trap restore EXIT INT TERM

windows_path() { echo "Z:$1" | tr / '\\'; }
best_of() {
  "$source/tools/wine-run" "$build/bench/spi_bench.exe" \
    "$(windows_path "$build/$1")" "$(windows_path "$2")" $runs | tr -d '\r' | cut -d' ' -f1
}
best() { best_of mossfern_image.spi "$1"; }

# The machine's other load moves single figures by a third; the four kinds
# take turns, round after round, so each sees the same load, and the best
# of each counts.
lower() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
tagged_ms="" stripped_ms="" untagged_on_ms="" untagged_off_ms="" heic_tagged_ms="" heic_stripped_ms=""
round=0
while [ $round -lt $rounds ]; do
  rm -f "$settings"
  tagged_ms=$(lower "$tagged_ms" "$(best "$tagged")")
  stripped_ms=$(lower "$stripped_ms" "$(best "$untagged")")
  untagged_on_ms=$(lower "$untagged_on_ms" "$(best "$untagged")")
  heic_tagged_ms=$(lower "$heic_tagged_ms" "$(best_of mossfern_heif.spi "$heic_tagged")")
  heic_stripped_ms=$(lower "$heic_stripped_ms" "$(best_of mossfern_heif.spi "$heic_stripped")")
  printf '<ColourProfiles>0</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n' > "$settings"
  untagged_off_ms=$(lower "$untagged_off_ms" "$(best "$untagged")")
  round=$(( round + 1 ))
done

awk -v t="$tagged_ms" -v s="$stripped_ms" -v on="$untagged_on_ms" -v off="$untagged_off_ms" -v runs="$runs" -v rounds="$rounds" -v label="$label" \
    -v ht="$heic_tagged_ms" -v hs="$heic_stripped_ms" 'BEGIN {
  printf "%s JPEG, best of %d under Wine: Display P3 tagged %.1f ms, profile stripped %.1f ms\n", label, runs * rounds, t, s
  printf "ratio tagged/stripped: %.2f (goal <= 1.15)\n", t / s
  printf "untagged with colour profiles on %.1f ms, off %.1f ms\n", on, off
  printf "ratio on/off: %.2f (goal <= 1.02)\n", on / off
  printf "%s HEIC, best of %d under Wine: Display P3 tagged %.1f ms, colr renamed %.1f ms\n", label, runs * rounds, ht, hs
  printf "ratio HEIC tagged/stripped: %.2f (no goal)\n", ht / hs
}'
