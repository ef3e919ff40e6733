#!/bin/sh
# The folder scanner on a generated tree of 100,000 files in 1,000 folders
# (40 folders, each with 24 subfolders; 100 empty files in every folder). The
# tree is made once under build/ and reused. Prints the scan against a bare
# directory walk of the same tree in the same run, the memory per entry and the
# cost of PathAt for the last entry. MOSSFERN_BENCH_QUICK=1 uses a tree of
# 1,000 files in 10 folders.
set -eu
: "${MOSSFERN_SOURCE:?run through make bench}" "${MOSSFERN_BUILD:?run through make bench}"
tops=40
if [ "${MOSSFERN_BENCH_QUICK:-}" = 1 ]; then tops=2; fi
tree="$MOSSFERN_SOURCE/build/bench-files-tree-$tops"

if [ ! -e "$tree.complete" ]; then
  rm -rf "$tree"
  # The marker stands beside the tree, so it is no file of the tree.
  python3 - "$tree" "$tops" <<'PY'
import os, sys
root = sys.argv[1]
for top in range(int(sys.argv[2])):
    for sub in range(5 if int(sys.argv[2]) < 40 else 25):
        folder = os.path.join(root, "f%02d" % top) + ("" if sub == 0 else os.sep + "s%02d" % sub)
        os.makedirs(folder, exist_ok=True)
        for n in range(100):
            open(os.path.join(folder, "IMG_%05d.jpg" % n), "w").close()
open(root + ".complete", "w").close()
PY
fi

windows_tree="Z:$(printf '%s' "$tree" | tr / '\\\\')"
"$MOSSFERN_SOURCE/tools/wine-run" "$MOSSFERN_BUILD/bench/file_scan_bench.exe" "$windows_tree"
