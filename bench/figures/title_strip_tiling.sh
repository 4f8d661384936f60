#!/usr/bin/env bash
# title_strip_tiling: the title strip's tiles of a 1532-pixel panel worked out
# in 32-bit floats, as every painting works them out, against plain integer
# tiling of the same panel. Native, no goal: the painting's own cost is
# title_strip_paint.
set -euo pipefail
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then counts=(--rounds 3 --calls 1000); else counts=(--rounds 41 --calls 200000); fi
exec "$QV_BENCH_NATIVE/bench/tiling_bench" "${counts[@]}"
