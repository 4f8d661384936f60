#!/usr/bin/env bash
# Builds every flavour (warnings are errors), checks formatting and
# clang-tidy, and runs every test: native unit tests, the win32 executable's
# inspection, the win64 programs under 64-bit Wine, the linux flavour's window
# tests under Xvfb, and a bounded run of each
# fuzz target (build/native-fuzz, clang with libFuzzer); then a short soak,
# the benchmarks once with tiny counts, and the packages: their contents,
# that they are reproducible, and signing them.
#   scripts/test.sh            (uses build/ beside the sources)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# This run's wall time goes to build/test-time.json when it ends, with whether
# it started without build/ (from a clean clone); the test_time benchmark
# figure reports the last one recorded.
started=$(date +%s)
clean=false
[[ -d "$root/build" ]] || clean=true
"$root/scripts/install-deps.sh"

jobs="${QV_JOBS:-$(nproc)}"
configure() {  # dir, extra args...
  local dir="$1"; shift
  cmake -S "$root" -B "$root/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
# CMake configures on one core: the six builds configure side by side.
configuring=()
configure native -DQV_BENCHMARKS=ON &
configuring+=($!)
configure native-asan -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug &
configuring+=($!)
CC=clang-14 CXX=clang++-14 configure native-fuzz -DQV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &
configuring+=($!)
configure win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" -DQV_DEPLOYMENT=demo \
  -DQV_BENCHMARKS=ON &
configuring+=($!)
configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-w64-mingw32.cmake" &
configuring+=($!)
configure linux -DQV_GTK=ON -DQV_DEPLOYMENT=demo -DQV_BENCHMARKS=ON &
configuring+=($!)
for pid in "${configuring[@]}"; do
  wait "$pid"
done

# Each step's wall time goes to the log, so that a slow one shows.
timed() {  # what, command...; the command's status
  local what="$1" began=$SECONDS rc=0
  shift
  "$@" || rc=$?
  echo "== $what: $((SECONDS - began)) s"
  return $rc
}
for dir in native native-asan native-fuzz win64 linux; do
  echo "== building $dir"
  timed "built $dir" cmake --build "$root/build/$dir" -j "$jobs"
done
# Nothing 32-bit runs here: the 32-bit build is the shipped program, which
# its one test inspects.
echo "== building win32"
timed "built win32" cmake --build "$root/build/win32" -j "$jobs" --target quorvale

status=0
# The tests below mostly wait on windows and pages and leave the cores idle
# for long stretches, while formatting and clang-tidy (the compilers already
# treat every warning as an error) are minutes of work for both cores: the
# lint runs beside the tests at the lowest priority, so that it takes only
# what they leave, its report held back until the end.
lint_log="$root/build/lint.log"
(
  renice -n 19 -p "$BASHPID" >/dev/null
  echo "== lint"
  rc=0
  QV_JOBS="$jobs" "$root/scripts/lint.sh" "$root/build/win64" || rc=1
  # The linux flavour's own sources, as its build compiles them.
  QV_JOBS="$jobs" QV_LINT_ONLY='(^|/)(gtk|webkit)/' "$root/scripts/lint.sh" "$root/build/linux" ||
    rc=1
  exit $rc
) >"$lint_log" 2>&1 &
linting=$!

run_tests() {  # build folder's name
  echo "== testing $1"
  timed "tested $1" ctest --test-dir "$root/build/$1" --output-on-failure -j "$jobs"
}
for dir in native native-asan win32; do
  run_tests "$dir" || status=1
done
# Each fuzz target runs for a fixed time on a core: the fuzzers run beside
# the Wine tests, below their priority and above the lint's, their report
# held back until both are done. Not beside the linux tests: a tray test's
# notifier host was seen not to start beside them.
fuzz_log="$root/build/native-fuzz/test-run.log"
(
  renice -n 10 -p "$BASHPID" >/dev/null
  run_tests native-fuzz
) >"$fuzz_log" 2>&1 &
fuzzing=$!
run_tests win64 || status=1
wait "$fuzzing" || status=1
cat "$fuzz_log"
run_tests linux || status=1

# A short soak of the 64-bit program: every loop of scripts/soak.sh five
# times after its warm-up.
echo "== soak (short)"
timed "soak" "$root/scripts/soak.sh" --cycles 5 || status=1

# The benchmarks once with tiny counts, so that they keep building and running;
# a missed goal is no failure here, a broken benchmark is.
echo "== benchmarks (quick)"
timed "benchmarks" "$root/scripts/bench.sh" --quick || status=1

# The shipped deployment's zip and installer, listed, not run, built a second
# time to compare, and signed with a throwaway certificate. They are made from
# build/win32 (the shipped deployment); the second build, in a temporary
# folder, is the one extra build of the shipped executable this adds.
echo "== packages"
QV_JOBS="$jobs" timed "packages" "$root/scripts/test-packages.sh" || status=1

timed "waited for the lint" wait "$linting" || status=1
cat "$lint_log"

mkdir -p "$root/build"
printf '{"seconds": %d, "clean_clone": %s, "status": %d, "finished": "%s", "jobs": %d}\n' \
  $(($(date +%s) - started)) "$clean" "$status" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$jobs" \
  >"$root/build/test-time.json"
exit $status
