# Helpers of the figure scripts (sourced). Each script prints its figures as
# JSON lines on stdout and exits non-zero only when something broke.
# Environment from scripts/bench.sh: QV_ROOT, QV_BENCH_NATIVE and
# QV_BENCH_WIN32 (build directories), QV_BENCH_QUICK (1 for tiny counts).

# unmeasured NAME OP GOAL REASON   (OP "" and GOAL null for no goal)
unmeasured() {
  printf '{"name": "%s", "op": "%s", "goal": %s, "unmeasured": "%s"}\n' "$1" "$2" "$3" "$4"
}
