#!/bin/sh
# The slideshow's two speed figures, measured side by side in this one run on
# a 1920 x 1080 display of its own:
#   - one step without decoding (draw onto the canvas, surface refresh,
#     blit) of a 1920 x 1080 picture, as a ratio to one memcpy of the
#     canvas (goal <= 4);
#   - the CPU share of a running full-screen show between its steps (goal
#     <= 1 % of one core).
# Needs the cross build (build/win32) and the run's wineserver (tools/run-bench).
# The wait for a picture's decode is not part of either figure.
set -eu
top=${MOSSFERN_SOURCE:-$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)}
build=${MOSSFERN_BUILD:-$top/build/win32}
: "${WINEPREFIX:=$top/build/wineprefix}"
export WINEPREFIX

number=$(( 800 + $$ % 100 ))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$(( number + 1 ))
done
Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT INT TERM
tries=0
until [ -e "/tmp/.X11-unix/X$number" ]; do
  tries=$(( tries + 1 ))
  [ $tries -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$number"

# The programs run in a Wine desktop of the display's size made on this
# display: the run's wineserver keeps its own desktop on the run's display.
"$top/tools/wine-run" explorer /desktop=MossfernBench,1920x1080 "$build/bench/slideshow_step_bench.exe" 60

python3 "$top/bench/slideshow_cpu.py" "$top" "$build"
