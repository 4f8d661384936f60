#!/usr/bin/env bash
# One Wine session for a test run: a fresh 64-bit prefix (a copy of a
# pristine one that the first session fills), one persistent
# wineserver and one Xvfb display.
#   wine-session.sh start STATE_DIR [--virtual-desktop]
#   wine-session.sh stop STATE_DIR
# Without --virtual-desktop each Wine window is a window of the display, as on
# a player's Linux desktop. Xvfb runs no window manager, and Wine waits up to
# two seconds for one at every hide of a window. With --virtual-desktop, Wine
# draws every window inside one window of the display and manages them
# itself, as Windows does: no such wait, and the notification area is Wine's
# own taskbar, which shows icons but no window for each.
# With QV_SESSION_DISPLAY set (a display someone else runs, e.g. the desktop's
# own) the session uses that display and starts and stops no Xvfb.
set -euo pipefail
cmd="${1:?start|stop}"
state="${2:?state directory}"
virtual_desktop=0
if [[ "${3:-}" == --virtual-desktop ]]; then
  virtual_desktop=1
elif [[ -n "${3:-}" ]]; then
  echo "wine-session: unknown option '$3'" >&2
  exit 2
fi
wine=/usr/lib/wine/wine64
# The size of our Xvfb's screen, and of the virtual desktop drawn on it.
screen=1920x1080
root="$(cd "$(dirname "$0")/.." && pwd)"

# end_leftovers PREFIX: ends every process of the prefix that outlived its
# wineserver, which "wineserver -k" cannot reach (seen: a bench session's
# services, desktop holder and device hosts, left running after its stop).
# A process names the prefix as it was given, relative or absolute. This
# script and whoever called it are spared.
end_leftovers() {
  local pid environ
  local -a names=(-e "WINEPREFIX=$1" -e "WINEPREFIX=$(cd "$1" && pwd)" -e "WINEPREFIX=$(cd "$1" && pwd -P)")
  local -A spared=()
  pid=$$
  while [[ "$pid" -gt 1 ]]; do
    spared[$pid]=1
    pid="$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null || echo 1)"
  done
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    [[ -z "${spared[$pid]:-}" ]] || continue
    if grep -qzxF "${names[@]}" "$environ" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
}

stop_session() {
  if [[ -d "$state/prefix" ]]; then
    WINEPREFIX="$state/prefix" wineserver -k >/dev/null 2>&1 || true
    end_leftovers "$state/prefix"
  fi
  if [[ -f "$state/xvfb.pid" ]]; then
    kill "$(cat "$state/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -f "$state/display" "$state/xvfb.pid" "$state/desktop-holder"
}

# fill_template DIR: a new prefix in DIR, filled and set up, its wineserver
# gone (it writes the registry to disk as it ends).
fill_template() {
  local WINEPREFIX="$1"
  export WINEPREFIX
  rm -rf "$WINEPREFIX"
  # wineserver runs inside the prefix directory, so it must exist first.
  mkdir -p "$WINEPREFIX"
  # Wine initialises a new prefix by itself before it runs the first program.
  # An explicit "wineboot -i" on top of that would run the initialisation a
  # second time and start a second services.exe, after which every start of
  # the RpcSs service times out (10 s per OLE start-up and per navigation of
  # the WebBrowser control). So the first program is a no-op.
  "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
  # Nothing a test does may reach this machine's home folder, which other
  # runs share: a new prefix links the user's Desktop, Documents and the like
  # to $HOME, and winemenubuilder turns every shortcut made in the Start menu
  # or on the desktop into menu entries and icons under ~/.local and
  # ~/.config. The folders become the prefix's own and winemenubuilder is off.
  for link in "$WINEPREFIX/drive_c/users/"*/*; do
    if [[ -L "$link" ]]; then
      rm -f "$link"
      mkdir "$link"
    fi
  done
  "$wine" reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f \
    </dev/null >/dev/null 2>&1
  # Chinese captions: link Tahoma to the CJK font the machine has, as a
  # Chinese Windows links it to its own.
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f </dev/null >/dev/null 2>&1
  wineserver -w
}

case "$cmd" in
start)
  mkdir -p "$state"
  stop_session
  rm -rf "$state/prefix"
  # Sessions of other test runs may start at the same moment: a display
  # number is ours only once our server has claimed it (the X server takes
  # its lock file exclusively and says on -displayfd when it is ready).
  display="${QV_SESSION_DISPLAY:-}"
  command -v Xvfb >/dev/null || [[ -n "$display" ]] ||
    { echo "wine-session: Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  tried=""
  for n in $(seq 90 140); do
    [[ -n "$display" ]] && break
    [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
    tried=":$n"
    rm -f "$state/xvfb.ready"
    # A service that inherits a pipe keeps it open forever: detach them all.
    Xvfb ":$n" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp \
      </dev/null >/dev/null 2>&1 3>"$state/xvfb.ready" &
    pid=$!
    for _ in $(seq 1 100); do
      [[ -s "$state/xvfb.ready" ]] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -s "$state/xvfb.ready" ]]; then
      display=":$n"
      echo "$pid" >"$state/xvfb.pid"
      break
    fi
    kill "$pid" >/dev/null 2>&1 || true
  done
  if [[ -z "$display" && -z "$tried" ]]; then
    echo "wine-session: no free X display (:90 to :140 are all taken)" >&2
    exit 1
  elif [[ -z "$display" ]]; then
    echo "wine-session: Xvfb did not start on any free display (last tried $tried)" >&2
    exit 1
  fi
  export DISPLAY="$display" WINEDEBUG=-all
  # No Mono or Gecko installer dialogs: neither package is available here.
  export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
  # Filling a new prefix takes Wine about eight seconds, the same for every
  # session: the first session of a checkout fills a template under build/,
  # and each session starts from a copy of it. A new Wine or a change to
  # this script makes a new template.
  templates="$root/build/wine-templates"
  key="$({ "$wine" --version; sha256sum <"$0"; } | sha256sum | cut -c1-16)"
  mkdir -p "$templates"
  (
    flock 9
    [[ -d "$templates/$key" ]] && exit 0
    find "$templates" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
    fill_template "$templates/$key.new"
    mv "$templates/$key.new" "$templates/$key"
  ) 9>"$templates/.lock"
  cp -a "$templates/$key" "$state/prefix"
  export WINEPREFIX="$state/prefix"
  wineserver -p </dev/null >/dev/null 2>&1
  if [[ $virtual_desktop -eq 1 ]]; then
    "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f \
      </dev/null >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$screen" /f \
      </dev/null >/dev/null 2>&1
  fi
  # Wine ends the desktop (its explorer.exe) a second after the last program
  # on it ends, and the next program starts it again, which costs that program
  # about a second. Worse, a program that starts while another one is making
  # the desktop can find the desktop window without the parent of message-only
  # windows, and its message-only windows are then lost. So an idle console
  # program (waiting on a pipe that never ends) holds the desktop for the
  # whole session, and the desktop is made before the first test starts.
  rm -f "$state/desktop-holder"
  mkfifo "$state/desktop-holder"
  "$wine" cmd.exe /c pause <>"$state/desktop-holder" >/dev/null 2>&1 &
  "$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
  echo "$display" >"$state/display"
  echo "wine session on $display, prefix $WINEPREFIX"
  ;;
stop)
  stop_session
  echo "wine session stopped"
  ;;
*)
  echo "usage: $0 start STATE_DIR [--virtual-desktop] | stop STATE_DIR" >&2
  exit 2
  ;;
esac
