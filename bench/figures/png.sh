#!/usr/bin/env bash
# png_vs_libpng, png_vs_inflate: our PNG reader against libpng decoding the
# launcher's background to the same RGBA, and against inflating its image
# data alone. The program refuses to time readers that disagree on a pixel.
set -euo pipefail
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then counts=(--rounds 3 --calls 1); else counts=(--rounds 41 --calls 5); fi
exec "$QV_BENCH_NATIVE/bench/png_bench" "$QV_ROOT/resources/pictures/launcher_bg.png" "${counts[@]}"
