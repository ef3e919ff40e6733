#!/bin/sh
# The imaging figures for a 1920 x 1080 picture on a 1920 x 1080 canvas, each
# a ratio to one single-threaded memcpy of the picture's 32-bit pixels timed
# in the same run: the portable work natively and under Wine, the Win32 work
# under Wine. tools/run-bench sets the build folders and the display. It runs
# in seconds as it is, so its quick run (MOSSFERN_BENCH_QUICK=1) is the same.
set -u
status=0
echo "native x86-64 (portable code, built without the sanitizers):"
"$MOSSFERN_NATIVE/bench/imaging_core_bench" || status=1
echo "Wine, i686:"
"$MOSSFERN_SOURCE/tools/wine-run" "$MOSSFERN_BUILD/bench/imaging_core_bench.exe" || status=1
"$MOSSFERN_SOURCE/tools/wine-run" "$MOSSFERN_BUILD/bench/imaging_win32_bench.exe" || status=1
exit $status
