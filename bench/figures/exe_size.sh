#!/usr/bin/env bash
# exe_size: bytes of the shipped 32-bit executable as the Release build leaves
# it. Goal: at most 1 MB.
set -euo pipefail
exe="$QV_BENCH_WIN32/app/Quorvale.exe"
size=$(stat -c %s "$exe")
printf '{"name": "exe_size", "value": %d, "unit": "B", "op": "<=", "goal": 1048576, "runs": 1, "file": "%s"}\n' \
  "$size" "$exe"
