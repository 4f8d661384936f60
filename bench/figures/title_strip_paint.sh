#!/usr/bin/env bash
# title_strip_paint: one full WM_PAINT of the game window's 1532-pixel title
# strip by the program's own window procedure (the tile loaded as every
# painting loads it), against one BitBlt of the finished strip onto the same
# panel; both end with the queue run empty, which is when Wine puts what was
# drawn on the screen. Under 64-bit Wine, in a session of its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then counts=(--rounds 3 --calls 2); else counts=(--rounds 61 --calls 20); fi
wine_session title-strip
wine_run "$QV_BENCH_WIN64/bench/title_strip_bench.exe" "${counts[@]}"
