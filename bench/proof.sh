#!/bin/sh
# The proof benchmarks: the long show (5,000 arrow-key steps in full screen
# over a few hundred pictures, memory sampled throughout) and the large
# library (300,000 small files in 3,000 folders). The trees are generated once
# under build/bench/proof and reused. PROOF_STEPS and PROOF_PACE (seconds
# between key presses) shorten or slow the long show.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
exec python3 "$top/bench/proof.py"
