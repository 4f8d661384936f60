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
mkdir -p "$state"
port=18731
rm -f "$state/portal.ready"
python3 "$root/demo/portal.py" --port "$port" --log "$state/portal.log" --ready "$state/portal.ready" \
  </dev/null >/dev/null 2>&1 &
portal=$!
export WINEPREFIX="$state/prefix" WINEDEBUG=-all
cleanup() {
  kill "$portal" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

headless=0
if [[ -z "${DISPLAY:-}" ]]; then
  headless=1
  for n in $(seq 70 120); do
    if [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]]; then
      export DISPLAY=":$n"
      break
    fi
  done
  Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [[ -e "/tmp/.X11-unix/X${DISPLAY#:}" ]] && break
    sleep 0.1
  done
fi
if [[ ! -d "$WINEPREFIX" ]]; then
  mkdir -p "$WINEPREFIX"
  # The first program makes the prefix; no Mono or Gecko installer dialogs.
  WINEDLLOVERRIDES="mscoree=d;mshtml=d" /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f </dev/null >/dev/null 2>&1
fi
for _ in $(seq 1 50); do
  [[ -f "$state/portal.ready" ]] && break
  kill -0 "$portal" 2>/dev/null || { echo "The demo portal could not start (is port $port in use?)" >&2; exit 1; }
  sleep 0.1
done
echo "Demo portal on http://127.0.0.1:$port/ (requests logged to $state/portal.log)"
echo "Type a launch link into the launcher's test box, for example:"
echo "  xlient://loadgame|http://127.0.0.1:$port/game.html?server=1"

if [[ $headless -eq 1 ]]; then
  /usr/lib/wine/wine64 "$build/app/Quorvale.exe" </dev/null >/dev/null 2>&1 &
  program=$!
  sleep "$seconds"
  import -window root "$shot" 2>/dev/null && echo "Screenshot saved to $shot"
  kill "$program" 2>/dev/null || true
else
  /usr/lib/wine/wine64 "$build/app/Quorvale.exe"
fi
