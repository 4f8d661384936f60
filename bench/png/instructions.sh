#!/usr/bin/env bash
# Instructions per decode of each PNG rival, counted by callgrind: repeatable
# where times are not, for profiling rather than for the table.
#   bench/png/instructions.sh [PNG_BENCH] [FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bench="${1:-$root/build/native/bench/png_bench}"
file="${2:-$root/resources/pictures/launcher_bg.png}"
count() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$bench" "$file" --only "$1" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  rm -f "$out"
}
setup=$(count setup)
for rival in ours libpng inflate; do
  echo "$rival $(( $(count "$rival") - setup ))"
done
