#!/usr/bin/env bash
# Fuzzes one target for a bounded time, from its committed seeds and the
# corpus it grew before; exits non-zero on any finding.
#   run_fuzzer.sh BINARY FUZZ_SOURCE_DIR FUZZ_BINARY_DIR SECONDS
set -euo pipefail
binary="$1" src="$2" out="$3" seconds="$4"
name="$(basename "$binary")"

# New inputs go into the first corpus folder, so the seeds stay untouched.
corpus="$out/corpus/$name"
artifacts="$out/artifacts"
mkdir -p "$corpus" "$artifacts"

options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$artifacts/$name-")
[[ -f "$src/dict/$name.dict" ]] && options+=(-dict="$src/dict/$name.dict")
exec "$binary" "${options[@]}" "$corpus" "$src/corpus/$name"
