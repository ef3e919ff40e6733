#!/bin/sh
# The saver host's cost while it waits: the CPU time a running full-screen
# saver uses over 10 s of wall time, as a share of one core (goal <= 1 %).
# Needs the cross build and the run's display and wineserver (tools/run-bench).
set -eu
top=${MOSSFERN_SOURCE:-$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)}
build=${MOSSFERN_BUILD:-$top/build/win32}
python3 "$top/bench/host_cpu.py" "$top" "$build"
