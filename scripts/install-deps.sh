#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. As root it runs
# apt-get itself; otherwise it prints the one command to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3 python3-pil
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 mingw-w64-tools
  libz-mingw-w64-dev zlib1g-dev googletest
  libpng-dev valgrind
  wine wine64 xvfb xauth x11-apps x11-utils imagemagick
  clang-format clang-tidy fonts-noto-cjk python3
  clang-14 libclang-rt-14-dev
  nsis zip unzip p7zip-full
  osslsigncode openssl libengine-pkcs11-openssl softhsm2 opensc
  pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libxtst-dev xdotool trayer
  libdbusmenu-glib-dev haskell-gtk-sni-tray-utils dbus
  dpkg-dev lintian desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

cmd="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root:" >&2
  echo "  $cmd" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
