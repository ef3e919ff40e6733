#!/bin/sh
# The slideshow's two speed figures, measured side by side in this one run on
# a 1920 x 1080 display:
#   - one step without decoding (draw onto the canvas, surface refresh,
#     blit) of a 1920 x 1080 picture, as a ratio to one memcpy of the
#     canvas (goal <= 4);
#   - the CPU share of a running full-screen show between its steps (goal
#     <= 1 % of one core);
#   - the same step on two 1920 x 1080 monitors side by side against one,
#     both measured in one run on a two-monitor display of its own (Xorg's
#     dummy driver, with a fresh Wine prefix and server of its own; Xvfb
#     shows Wine one monitor only).
# Needs the cross build (build/win32) and the run's wineserver (tools/run-bench).
# tools/run-bench gives the run a 1920 x 1080 display; on another one the
# figures are for that display's size, which the first line names.
# MOSSFERN_BENCH_QUICK=1 repeats the step 5 times, samples the show's CPU for
# 6 s and leaves out the two-monitor display, whose own Wine prefix takes
# longer to make than all the rest.
set -eu
top=${MOSSFERN_SOURCE:-$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)}
build=${MOSSFERN_BUILD:-$top/build/win32}
: "${WINEPREFIX:=$top/build/wineprefix}"
export WINEPREFIX

repeats=60
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then repeats=5; fi
"$top/tools/wine-run" "$build/bench/slideshow_step_bench.exe" $repeats
python3 "$top/bench/slideshow_cpu.py" "$top" "$build"
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then
  echo "-- two 1920 x 1080 monitors: left out of the quick run"
  exit 0
fi

state="$top/build/bench-monitors.env"
echo "-- two 1920 x 1080 monitors"
MOSSFERN_MONITORS="1920x1080 1920x1080 right" "$top/tools/test-rig" start "$state"
trap '"$top/tools/test-rig" stop "$state"' EXIT INT TERM
( . "$state"; export DISPLAY WINEPREFIX; "$top/tools/wine-run" "$build/bench/slideshow_step_bench.exe" 60 )
