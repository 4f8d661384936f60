#!/usr/bin/env bash
# Builds what the benchmarks need (the native benchmark programs, the shipped
# 32-bit executable, the 64-bit programs that run under Wine), runs every
# figure script under bench/figures/ and prints one table, one line per figure:
#   NAME VALUE UNIT goal OP GOAL met|missed|unstable|report|unmeasured
# The figures, with their spread and run counts, go to build/bench/results.json.
#   scripts/bench.sh [--quick]   (--quick: tiny counts, to check that they run)
# Exits non-zero when a figure cannot be taken (a crash, readers that
# disagree), never for a missed goal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"

jobs="${QV_JOBS:-$(nproc)}"
native="$root/build/native"
win32="$root/build/win32"
win64="$root/build/win64"
linux="$root/build/linux"
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCHMARKS=ON >/dev/null
cmake -S "$root" -B "$win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-w64-mingw32.cmake" >/dev/null
# The same configuration as scripts/test.sh gives it: the demo deployment.
cmake -S "$root" -B "$win64" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCHMARKS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" -DQV_DEPLOYMENT=demo >/dev/null
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_GTK=ON -DQV_BENCHMARKS=ON \
  -DQV_DEPLOYMENT=demo >/dev/null
cmake --build "$native" -j "$jobs" --target png_bench tiling_bench >/dev/null
cmake --build "$linux" -j "$jobs" --target quorvale_portal bare_webkit_window >/dev/null
cmake --build "$win32" -j "$jobs" --target quorvale >/dev/null
cmake --build "$win64" -j "$jobs" --target title_strip_bench purge_bench plain_browser content_floor qv_e2e_channel9 handoff_bench >/dev/null

out="$root/build/bench"
mkdir -p "$out/figures"
rm -f "$out"/figures/*.json "$out"/figures/*.raw
export QV_ROOT="$root" QV_BENCH_NATIVE="$native" QV_BENCH_WIN32="$win32" QV_BENCH_WIN64="$win64" \
  QV_BENCH_LINUX="$linux" \
  QV_BENCH_OUT="$out" QV_BENCH_QUICK="$quick"
# A figure leaves the one-minute load average raised for the next one to
# start on: wait (at most three minutes) until it is back under half the
# cores, so that a busy figure does not make its successor unstable.
settle() {
  local waited=0
  while (( waited < 180 )) &&
        ! awk -v cores="$(nproc)" '{ exit !($1 <= cores / 2) }' /proc/loadavg; do
    sleep 5
    waited=$((waited + 5))
  done
}

status=0
outputs=()
for script in "$root"/bench/figures/*.sh; do
  [[ -x "$script" ]] || continue
  name="$(basename "$script" .sh)"
  [[ $quick -eq 1 ]] || settle
  load_start="$(cut -d' ' -f1 /proc/loadavg)"
  if "$script" >"$out/figures/$name.raw"; then
    # A verdict needs a quiet machine: each figure carries the load around it.
    python3 "$root/bench/stamp_load.py" "$load_start" "$(cut -d' ' -f1 /proc/loadavg)" \
      "$(nproc)" <"$out/figures/$name.raw" >"$out/figures/$name.json"
    outputs+=("$out/figures/$name.json")
  else
    echo "bench: $name failed (exit $?)" >&2
    status=1
  fi
done
report=(--out "$out/results.json")
[[ $quick -eq 1 ]] && report+=(--quick)
python3 "$root/bench/report.py" "${report[@]}" "${outputs[@]}"
exit $status
