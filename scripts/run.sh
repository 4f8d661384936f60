#!/usr/bin/env bash
# Builds the program for the demo deployment, starts the demo portal on
# loopback and runs the program: the native Linux build (GTK and WebKitGTK),
# which shows channel 2's real login page from the portal, or with --wine the
# win64 build under 64-bit Wine, which shows the launcher with its test box.
# With a display it shows the launcher; without one it runs under Xvfb and
# saves a screenshot.
#   scripts/run.sh [--wine] [--screenshot FILE] [--seconds N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
shot="$root/build/launcher.png"
seconds=20
wine=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --wine) wine=1; shift ;;
    --screenshot) shot="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: $0 [--wine] [--screenshot FILE] [--seconds N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
port=18731
if [[ $wine -eq 1 ]]; then
  build="$root/build/run-win64"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_DEPLOYMENT=demo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" >/dev/null
  cmake --build "$build" --target quorvale
else
  build="$root/build/run-linux"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_DEPLOYMENT=demo \
    -DQV_GTK=ON >/dev/null
  cmake --build "$build" --target quorvale_portal
fi

state="$build/run-state"
session="$state/session"
# Everything started here is stopped on the way out, whatever the way.
cleanup() {
  [[ -n "${program:-}" ]] && kill "$program" 2>/dev/null
  [[ $wine -eq 1 ]] && "$root/tools/wine-session.sh" stop "$session" >/dev/null 2>&1
  "$root/tests/e2e/portal-fixture.sh" stop "$state" >/dev/null 2>&1 || true
}
trap cleanup EXIT

"$root/tests/e2e/portal-fixture.sh" start "$state" "$port" "$root/demo/portal.py" python3 >/dev/null
echo "Demo portal on http://127.0.0.1:$port/ (requests logged to $state/portal.log)"

if [[ $wine -eq 0 ]]; then
  echo "Log in on the launcher's page (any name), pick a server and play."
  program_path="$build/app/quorvale_portal"
  if [[ -n "${DISPLAY:-}" ]]; then
    "$program_path"
  else
    # Headless: an X server of its own, and a picture of the launcher.
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
      "$1" </dev/null >/dev/null 2>&1 &
      program=$!
      sleep "$2"
      import -window root "$3" 2>/dev/null && echo "Screenshot saved to $3"
      kill "$program" 2>/dev/null || true
      wait "$program" 2>/dev/null || true' run "$program_path" "$seconds" "$shot"
  fi
  exit 0
fi

# Without a display the session runs its own Xvfb; with one, it uses it.
headless=1
if [[ -n "${DISPLAY:-}" ]]; then
  headless=0
  export QV_SESSION_DISPLAY="$DISPLAY"
fi
"$root/tools/wine-session.sh" start "$session" >/dev/null
export WINEPREFIX="$session/prefix" WINEDEBUG=-all DISPLAY
DISPLAY="$(cat "$session/display")"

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
