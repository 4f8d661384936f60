#!/usr/bin/env bash
# Builds the win64 program for the demo deployment, starts the demo portal on
# loopback and runs the program under 64-bit Wine. With a display it shows the
# launcher; without one it runs under Xvfb and saves a screenshot.
#   scripts/run.sh [--screenshot FILE] [--seconds N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
shot="$root/build/launcher.png"
seconds=20
while [[ $# -gt 0 ]]; do
  case "$1" in
    --screenshot) shot="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: $0 [--screenshot FILE] [--seconds N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
build="$root/build/run-win64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_DEPLOYMENT=demo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" >/dev/null
cmake --build "$build" --target quorvale

state="$build/run-state"
port=18731
session="$state/session"
# Everything started here is stopped on the way out, whatever the way.
cleanup() {
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null
  "$root/tools/wine-session.sh" stop "$session" >/dev/null 2>&1 || true
  "$root/tests/e2e/portal-fixture.sh" stop "$state" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# Without a display the session runs its own Xvfb; with one, it uses it.
headless=1
if [[ -n "${DISPLAY:-}" ]]; then
  headless=0
  export QV_SESSION_DISPLAY="$DISPLAY"
fi
"$root/tests/e2e/portal-fixture.sh" start "$state" "$port" "$root/demo/portal.py" python3 >/dev/null
"$root/tools/wine-session.sh" start "$session" >/dev/null
export WINEPREFIX="$session/prefix" WINEDEBUG=-all DISPLAY
DISPLAY="$(cat "$session/display")"

echo "Demo portal on http://127.0.0.1:$port/ (requests logged to $state/portal.log)"
echo "Type a launch link into the launcher's test box, for example:"
echo "  xlient://loadgame|http://127.0.0.1:$port/game.html?server=1"

if [[ $headless -eq 1 ]]; then
  /usr/lib/wine/wine64 "$build/app/Quorvale.exe" </dev/null >/dev/null 2>&1 &
  program=$!
  sleep "$seconds"
  import -window root "$shot" 2>/dev/null && echo "Screenshot saved to $shot"
else
  /usr/lib/wine/wine64 "$build/app/Quorvale.exe"
fi
