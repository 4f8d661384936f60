#!/usr/bin/env bash
# Long runs of the real program under 64-bit Wine, watching what it holds:
# the GDI objects (live entries of its GDI handle table), the USER objects
# (windows of its thread, menus, icons and cursors, accelerator tables) and its
# working set, counted by a probe inside the program's test build (QvProbe),
# because under Wine GetGuiResources, PrivateUsage and GetProcessHandleCount
# all answer 0. The working set stands in for private bytes.
#
# Loops, each after a warm-up of a tenth of its cycles (at least 5): title-strip
# repaints, F5 reloads against the demo portal, openings of the window menu,
# openings of the cache dialog with a purge each, F9 hide/show, launches (the
# launch link typed into the hidden launcher and sent again). One line a loop:
#   NAME gdi START->END user START->END private_kb START->END flat|grew
# then "N passed, M failed". Each count is taken after the warm-up, halfway and
# at the end. A loop grew when an object count rose in both halves of its
# cycles (an object that something makes once, at whatever cycle, rises in one
# half only; a leak of one object in every few cycles rises in both), or when
# the working set rose by 2048 KB or more (the only slack: pages that Wine's
# heaps take as they settle); it is flat otherwise. Where a count moved, its
# kinds at the three samples go to stderr. The exit code is non-zero when any
# loop grew or broke off.
#
#   scripts/soak.sh [--cycles N] [--only NAME]...
# Without --cycles each loop runs its default count; --cycles N runs every
# loop N times instead. The session draws in Wine's virtual desktop, where no
# hide of a window waits for a window manager (see wine-session.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/win64"

args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --cycles|--only)
      [[ $# -ge 2 ]] || { echo "soak.sh: $1 needs a value" >&2; exit 2; }
      if [[ "$1" == --cycles && ! "$2" =~ ^[1-9][0-9]*$ ]]; then
        echo "soak.sh: --cycles takes a positive whole number, not '$2'" >&2; exit 2
      fi
      args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: scripts/soak.sh [--cycles N] [--only NAME]..." >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DQV_DEPLOYMENT=demo >/dev/null
fi
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}" --target e2e_soak qv_e2e_probe >/dev/null

port="$(sed -n 's/^#define QV_E2E_PORTAL_HOST "127\.0\.0\.1:\([0-9]*\)"$/\1/p' \
  "$build/tests/e2e/e2e_config.h")"
[[ -n "$port" ]] || { echo "soak.sh: $build is no build of the demo deployment" >&2; exit 1; }

state="$build/soak-state"
cleanup() {
  "$root/tests/e2e/portal-fixture.sh" stop "$state/portal" >/dev/null 2>&1 || true
  "$root/tools/wine-session.sh" stop "$state/wine" >/dev/null 2>&1 || true
}
trap cleanup EXIT
"$root/tools/wine-session.sh" start "$state/wine" --virtual-desktop >/dev/null
"$root/tests/e2e/portal-fixture.sh" start "$state/portal" "$port" "$root/demo/portal.py" >/dev/null

# The portal's port is the build's: the checks of the same build cannot run
# at the same time (portal-fixture.sh says so when the port is taken).
# One line a loop as it ends (sed -u passes each on at once).
QV_E2E_PORTAL_LOG="$state/portal/portal.log" WINEPREFIX="$state/wine/prefix" \
  DISPLAY="$(cat "$state/wine/display")" WINEDEBUG=-all \
  /usr/lib/wine/wine64 "$build/tests/e2e/e2e_soak.exe" "${args[@]}" </dev/null | sed -u 's/\r$//'
