#!/usr/bin/env bash
# The units above the toolkit speak its vocabulary, not the system's: their
# sources (tests aside, which drive the Windows program) include no Win32 or
# OLE header and name no Win32 type, macro or function that the toolkit has a
# word for. Comments count too, so that a name cannot hide in one and come
# back as code.
#   scripts/check-platform-free.sh [SOURCE_ROOT]   (default: the checkout)
# Exits non-zero listing every hit as file:line: text.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

shopt -s nullglob
# Each platform's own side lives in the toolkit's and the browser's platform
# folders, outside this list (the cache's purger in browser/ and
# browser/webkit/).
files=(launcher/*.h launcher/*.cpp game/*.h game/*.cpp cache/*.h cache/*.cpp controls/*.h
       controls/*.cpp app/*.h app/*.cpp)
if ((${#files[@]} == 0)); then
  echo "check-platform-free: no sources under $root" >&2
  exit 2
fi

headers='windows|windowsx|ole2|oleidl|oaidl|mshtml|exdisp|shellapi|commctrl|objbase|unknwn|winuser|wingdi'
# GLib's, GTK's and WebKitGTK's headers too: the Linux side is a platform.
include_pattern="#[[:space:]]*include[[:space:]]*<((${headers})\\.h|glib\\.h|(gtk|gdk|glib|gio|webkit2)/[^>]*)>"

# Types, macros and functions of Win32, each a whole word; ClientToScreen is
# left out, being also the name of the toolkit's own neutral operation.
names=(
  MSG LPMSG RECT LPRECT POINT LPPOINT SIZE HWND HDC HBITMAP HBRUSH HINSTANCE HMODULE
  WPARAM LPARAM LRESULT UINT DWORD WORD BOOL TRUE FALSE COLORREF PWSTR LPCWSTR WINAPI CALLBACK
  GetKeyState GetAsyncKeyState GetWindowRect GetClientRect ScreenToClient
  SystemParametersInfo SystemParametersInfoW GetSystemMetrics ShowWindow ReleaseCapture
  SetCapture SendMessage SendMessageW PostMessage PostMessageW GetTickCount GetTickCount64
  IsChild IsDialogMessage IsDialogMessageA IsDialogMessageW TranslateAccelerator
  OutputDebugString OutputDebugStringA OutputDebugStringW DefWindowProc DefWindowProcW
  MAKELPARAM LOWORD HIWORD GET_X_LPARAM GET_Y_LPARAM
)
# Families of Win32 macros, by their prefix.
prefixes='WM|VK|HT|SC|SW|MK|SM|SPI|WS|WS_EX|SWP|GWL|GWLP|PM|CS|IDC|MB'

word_pattern="\\b($(IFS='|'; echo "${names[*]}"))\\b"
prefix_pattern="\\b(${prefixes})_[A-Z0-9_]+\\b"

hits=$(grep -nHE "${include_pattern}|${word_pattern}|${prefix_pattern}" "${files[@]}" || true)
if [[ -n "$hits" ]]; then
  echo "check-platform-free: Win32 names in units above the toolkit:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "check-platform-free: ${#files[@]} files, no Win32 header or name"
