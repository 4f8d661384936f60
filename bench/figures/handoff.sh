#!/usr/bin/env bash
# handoff (report only): in the program's own windows (channel 9, the real
# WebBrowser control), from the launcher's BeforeNavigate2 of a launch link to
# the game browser's navigation having been issued; the median over runs of
# one hand-off per process, with the share of it spent inside the browser
# controls' calls and the launcher's hiding, which under Wine without a window
# manager waits for the window to be withdrawn. Under 64-bit Wine, in a
# session of its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then runs=1; else runs=9; fi
host="$(portal_host)"
wine_session handoff
samples=()
for _ in $(seq "$runs"); do
  samples+=("$(wine_run "$QV_BENCH_WIN64/bench/handoff_bench.exe" "http://$host/game.html?server=1")")
done
printf '%s\n' "${samples[@]}" | python3 -c '
import json, statistics, sys
runs = [json.loads(line) for line in sys.stdin if line.strip()]
seconds = [r["seconds"] for r in runs]
shares = [r["inside_seconds"] / r["seconds"] for r in runs]
hides = [r["launcher_hide_seconds"] for r in runs if r["launcher_hide_seconds"] >= 0]
print(json.dumps({
    "name": "handoff", "value": statistics.median(seconds) * 1000, "unit": "ms", "op": "",
    "goal": None, "runs": len(runs),
    "range_ms": [min(seconds) * 1000, max(seconds) * 1000],
    "median_inside_control_share": statistics.median(shares),
    "median_inside_control_ms": statistics.median(r["inside_seconds"] for r in runs) * 1000,
    "median_launcher_hide_ms": statistics.median(hides) * 1000 if hides else None,
}))'
