#!/usr/bin/env bash
# Builds the fuzz flavour (clang, libFuzzer, AddressSanitizer, UBSan) and
# fuzzes every target in turn for longer than its test does, from the seeds
# and the corpus grown so far. Prints what each run reached; exits non-zero
# when a target found something (input under build/native-fuzz/fuzz/artifacts).
#   scripts/fuzz.sh [SECONDS]      (per target; default 600)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
"$root/scripts/install-deps.sh"

build="$root/build/native-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON >/dev/null
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}"

logs="$build/fuzz/logs"
mkdir -p "$logs"
status=0
report=()
for seeds in "$root"/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  log="$logs/$name.log"
  echo "== fuzzing $name for $seconds s (log: $log)"
  outcome="no finding"
  if ! "$root/fuzz/run_fuzzer.sh" "$build/fuzz/$name" "$root/fuzz" "$build/fuzz" "$seconds" \
       >"$log" 2>&1; then
    outcome="FINDING, see $log"
    status=1
  fi
  # libFuzzer's last status line and its final statistics.
  last="$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  runs="$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log")"
  report+=("$(printf '%-22s executions %12s  cov %6s  ft %6s  %s' \
    "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$outcome")")
done

printf '%s\n' "${report[@]}"
exit $status
