#!/usr/bin/env bash
# Screenshots for the README, taken from a run under Xvfb: the launcher, the
# game window with its menu open, the cache dialog after a cleaning, and the
# first page of the build's installer (needs makensis).
# e2e_screenshots holds each state while this script photographs the X screen.
#   tests/e2e/screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR is a win64 build of the demo deployment (default build/e2e-win64).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/e2e-win64}" && pwd)"
out="${2:-$root/docs/screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

cmake --build "$build" --target e2e_screenshots quorvale qv_installer
deployment="$(sed -n 's/^QV_DEPLOYMENT=//p' "$build/package.env")"
version="$(sed -n 's/^QV_VERSION=//p' "$build/package.env")"
installer="$build/packages/Quorvale-$deployment-$version-setup.exe"
[[ -f "$installer" ]] || { echo "no installer $installer after the build" >&2; exit 1; }
state="$build/tests/e2e/screenshot-state"
handshake="$state/handshake"
rm -rf "$handshake"
mkdir -p "$handshake"

port="$(sed -n 's/^#define QV_E2E_PORTAL_HOST "127\.0\.0\.1:\([0-9]*\)"$/\1/p' \
  "$build/tests/e2e/e2e_config.h")"
[[ -n "$port" ]] || { echo "no portal port in $build/tests/e2e/e2e_config.h" >&2; exit 1; }

cleanup() {
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null || true
  "$root/tests/e2e/portal-fixture.sh" stop "$state/portal" >/dev/null || true
  "$root/tools/wine-session.sh" stop "$state/wine" >/dev/null || true
}
trap cleanup EXIT

"$root/tools/wine-session.sh" start "$state/wine"
"$root/tests/e2e/portal-fixture.sh" start "$state/portal" "$port" "$root/demo/portal.py"
display="$(cat "$state/wine/display")"

WINEPREFIX="$state/wine/prefix" DISPLAY="$display" WINEDEBUG=-all \
  /usr/lib/wine/wine64 "$build/tests/e2e/e2e_screenshots.exe" "$handshake" "$installer" </dev/null &
program=$!

# Answer each request until the program ends; it bounds its own waits.
while kill -0 "$program" 2>/dev/null; do
  for request in "$handshake"/*.request; do
    [[ -e "$request" ]] || continue
    name="$(basename "$request" .request)"
    read -r width height left top <"$request"
    import -display "$display" -window root -crop "${width}x${height}+${left}+${top}" +repage \
      "$out/$name.png"
    echo "saved $out/$name.png (${width}x${height} at $left,$top)"
    rm -f "$request"
    touch "$handshake/$name.done"
  done
  sleep 0.2
done
status=0
wait "$program" || status=$?
program=""
exit "$status"
