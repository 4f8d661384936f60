#!/usr/bin/env bash
# Checks what the compiler does not: every C++ file formatted as .clang-format
# says, and the program's own sources (not tests, benchmarks or fuzz targets)
# quiet under the checks of .clang-tidy, read as the win64 build compiles them.
#   scripts/lint.sh [BUILD_DIR]   (default: build/win64, configured and built)
# QV_LINT_ONLY, a regular expression, limits clang-tidy to the sources whose
# path under the checkout matches it (the linux build's own, say).
# Exits non-zero on any difference or finding, listing them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/win64}"
jobs="${QV_JOBS:-$(nproc)}"
cd "$root"

status=0
echo "== clang-format"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: files differ from .clang-format (run: clang-format -i FILE)" >&2
  status=1
fi

echo "== clang-tidy"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "lint: $build/compile_commands.json is missing: configure and build $build first" >&2
  exit 1
fi
# clang reads the cross build's commands as it would a host's, so it is told
# the target and given the cross compiler's own C++ library headers.
compiler="$(python3 -c 'import json,shlex,sys
print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])' "$build/compile_commands.json")"
tidy=(clang-tidy -p "$build" --quiet --warnings-as-errors='*')
if [[ "$compiler" == *mingw32* ]]; then
  triple="$(basename "$compiler")"
  triple="${triple%%-g++*}"
  tidy+=(--extra-arg="--target=$triple" --extra-arg=-nostdinc++)
  while read -r dir; do
    [[ "$dir" == */c++* ]] && tidy+=(--extra-arg="-isystem$dir")
  done < <("$compiler" -std=c++20 -xc++ -E -v /dev/null 2>&1 |
             sed -n '/#include <...> search starts here/,/End of search list/s/^ //p')
fi
mapfile -t units < <(python3 - "$build/compile_commands.json" "$root" "${QV_LINT_ONLY:-}" <<'EOF'
import json, re, sys
root = sys.argv[2] + "/"
only = re.compile(sys.argv[3]) if sys.argv[3] else None
skip = ("build/", "bench/", "fuzz/")
files = set()
for entry in json.load(open(sys.argv[1])):
    path = entry["file"]
    if not path.startswith(root):
        continue
    rel = path[len(root):]
    if rel.startswith(skip) or "/tests/" in rel or rel.startswith("tests/"):
        continue
    if only and not only.search(rel):
        continue
    files.add(path)
print("\n".join(sorted(files)))
EOF
)
# The list is one empty line when nothing matched.
[[ ${#units[@]} -eq 1 && -z "${units[0]}" ]] && units=()
echo "${#units[@]} sources"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ((${#units[@]} > 0)) &&
  ! printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 "${tidy[@]}" >"$log" 2>&1; then
  grep -E 'warning:|error:' -A3 "$log" >&2 || cat "$log" >&2
  echo "lint: clang-tidy found the above" >&2
  status=1
fi
[[ $status -eq 0 ]] && echo "lint: clean"
exit $status
