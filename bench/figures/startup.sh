#!/usr/bin/env bash
# startup and peak_memory: the win64 program built for channel 9 on the demo
# deployment's hosts (the end-to-end checks' QvChannel9.exe), from its process
# start to its first request for the login page reaching the demo portal,
# against bench/startup's PlainBrowser.exe hosting the same two WebBrowser
# controls (one shown, navigating to the same page; one hidden on
# about:blank); and the peak resident set of each at that moment. The same
# two against one control, and against ContentFloor.exe (the two controls and
# the launcher's own content), for the record. Under 64-bit Wine, in a session of its own whose
# wineserver is warm (one untimed start of each first).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then rounds=1; else rounds=15; fi
host="$(portal_host)"
port="${host##*:}"
path=/khd/login.html
wine_session startup
python3 "$QV_ROOT/bench/startup/startup_timing.py" --wine-run "$QV_BENCH_WIN64/wine-run.sh" \
  --portal "$QV_ROOT/demo/portal.py" --port "$port" --path "$path" \
  --program "$QV_BENCH_WIN64/tests/e2e/QvChannel9.exe" \
  --baseline "$QV_BENCH_WIN64/bench/PlainBrowser.exe" \
  --content-floor "$QV_BENCH_WIN64/bench/ContentFloor.exe" --url "http://$host$path" --rounds "$rounds"
