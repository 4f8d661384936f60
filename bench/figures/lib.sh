# Helpers of the figure scripts (sourced). Each script prints its figures as
# JSON lines on stdout and exits non-zero only when something broke.
# Environment from scripts/bench.sh: QV_ROOT, QV_BENCH_NATIVE, QV_BENCH_WIN32
# and QV_BENCH_WIN64 (build directories), QV_BENCH_OUT (build/bench),
# QV_BENCH_QUICK (1 for tiny counts).

# unmeasured NAME OP GOAL REASON   (OP "" and GOAL null for no goal)
unmeasured() {
  printf '{"name": "%s", "op": "%s", "goal": %s, "unmeasured": "%s"}\n' "$1" "$2" "$3" "$4"
}

# wine_session NAME: a Wine session of the figure's own (fresh prefix,
# wineserver, Xvfb) under build/bench/wine-NAME, stopped when the script
# exits; runs programs with `wine_run PROGRAM ARGS...`.
wine_session() {
  QV_WINE_STATE="$QV_BENCH_OUT/wine-$1"
  export QV_WINE_STATE
  trap '"$QV_ROOT/tools/wine-session.sh" stop "$QV_WINE_STATE" >/dev/null 2>&1 || true' EXIT
  "$QV_ROOT/tools/wine-session.sh" start "$QV_WINE_STATE" >/dev/null
}

wine_run() {
  "$QV_BENCH_WIN64/wine-run.sh" "$@"
}
