#!/usr/bin/env bash
# purge: the program's URL-cache purge over 10,000 entries of Wine's real
# WinINet cache, against a bare FindFirst/FindNextUrlCacheEntry and
# DeleteUrlCacheEntry loop over a cache filled the same way (refilled, untimed,
# before every run). In a fresh Wine session of its own: WinINet's cache in a
# prefix where other programs ran has been seen unable to make new entries.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then counts=(--entries 100 --rounds 2); else counts=(--entries 10000 --rounds 5); fi
wine_session purge
wine_run "$QV_BENCH_WIN64/bench/purge_bench.exe" "${counts[@]}"
