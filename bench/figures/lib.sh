# Helpers of the figure scripts (sourced). Each script prints its figures as
# JSON lines on stdout and exits non-zero only when something broke.
# Environment from scripts/bench.sh: QV_ROOT, QV_BENCH_NATIVE, QV_BENCH_WIN32,
# QV_BENCH_WIN64 and QV_BENCH_LINUX (build directories), QV_BENCH_OUT (build/bench),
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

# portal_host: HOST:PORT of the demo portal that the win64 build's channel
# pages name (the end-to-end checks' configuration).
portal_host() {
  local config="$QV_BENCH_WIN64/tests/e2e/e2e_config.h" host
  host="$(sed -n 's/^#define QV_E2E_PORTAL_HOST "\(.*\)"$/\1/p' "$config")"
  [[ "$host" =~ ^127\.0\.0\.1:[0-9]+$ ]] || { echo "no portal host in $config" >&2; return 1; }
  echo "$host"
}
