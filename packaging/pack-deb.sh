#!/usr/bin/env bash
# Packs one linux build's program for players as a Debian package,
# <package>_<version>_<architecture>.deb, written to OUT_DIR, from the values
# in the build's package.env:
#   packaging/pack-deb.sh PACKAGE_ENV OUT_DIR
#   packaging/pack-deb.sh --check     (only whether the tools are here)
# The package is named after the deployment's install folder, in lower case
# (spaces and underscores become hyphens), so that two deployments install
# side by side as on Windows: the command /usr/bin/<package>, its desktop
# entry, its icons in the hicolor theme (one for each size that QV_ICON, a
# .ico file, holds), a manual page, and the copyright file and changelog that
# Debian asks for. The version is the build's, as a native package's. The
# Depends field is what dpkg-shlibdeps finds the program needs.
# Every time stored in the package is SOURCE_DATE_EPOCH, which must be set:
# two packings of the same build give the same bytes.
# QV_DEB_MAINTAINER ("Name <address>") is the Maintainer field; without it,
# the maker's name with an address that says it reaches no one.
# What the tools print goes to stdout; a failure ends with one line on stderr.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Pillow, for the icons, is Debian's; another python3 first on PATH may lack it.
python=/usr/bin/python3

fail() {
  echo "$*" >&2
  exit 1
}

for tool in dpkg dpkg-deb dpkg-shlibdeps strip readelf gzip md5sum; do
  command -v "$tool" >/dev/null ||
    fail "$tool is not installed (Debian packages dpkg-dev and binutils; scripts/install-deps.sh installs them)"
done
"$python" -c 'import PIL' 2>/dev/null ||
  fail "$python cannot import PIL (Debian package python3-pil; scripts/install-deps.sh installs it)"
# Checked before anything builds, when given; the default needs the build's
# values.
contact='^[^<>,]+ <[^<>@ ]+@[^<>@ ]+>$'
if [[ -n "${QV_DEB_MAINTAINER:-}" && ! "$QV_DEB_MAINTAINER" =~ $contact ]]; then
  fail "QV_DEB_MAINTAINER '$QV_DEB_MAINTAINER' is not 'Name <address>'"
fi
if [[ "${1:-}" == --check ]]; then
  exit 0
fi

env_file="${1:?package.env of a linux build}"
out="${2:?the folder to write the package to}"
[[ "${SOURCE_DATE_EPOCH:-}" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not set to a time in seconds"
[[ -r "$env_file" ]] || fail "cannot read $env_file"
declare -A env=()
while IFS= read -r line; do
  if [[ "$line" == *=* ]]; then
    env["${line%%=*}"]="${line#*=}"
  fi
done <"$env_file"
for name in QV_DEPLOYMENT QV_VERSION QV_COMPANY_NAME QV_INSTALL_FOLDER QV_FLAVOUR QV_EXE QV_ICON; do
  [[ -n "${env[$name]:-}" ]] || fail "$env_file has no $name"
done
[[ "${env[QV_FLAVOUR]}" == linux ]] ||
  fail "$env_file is of a ${env[QV_FLAVOUR]} build; a Debian package is made of a linux build"
exe="${env[QV_EXE]}"
[[ -f "$exe" ]] || fail "the build made no $exe"
[[ "$(head -c 4 "$exe")" == $'\x7fELF' ]] || fail "$exe is not an ELF file"
[[ -f "${env[QV_ICON]}" ]] || fail "there is no icon ${env[QV_ICON]}"

folder="${env[QV_INSTALL_FOLDER]}"
package="${folder,,}"
package="${package//[ _]/-}"
[[ "$package" =~ ^[a-z0-9][a-z0-9+.-]+$ ]] ||
  fail "the install folder '$folder' gives '$package', which is no Debian package name (two or more of a-z, 0-9, '+', '-', '.', starting with a letter or digit)"
version="${env[QV_VERSION]}"
# A native package's version: no revision, no epoch.
[[ "$version" =~ ^[0-9][A-Za-z0-9.+~]*$ ]] ||
  fail "the version '$version' is no Debian version of a native package (a digit first, then letters, digits, '.', '+', '~')"
arch="$(dpkg --print-architecture)"
company="${env[QV_COMPANY_NAME]}"
maintainer="${QV_DEB_MAINTAINER:-$company <packages@maker-address-not-set.invalid>}"
[[ "$maintainer" =~ $contact ]] ||
  fail "the maker's name '$company' cannot stand in a Maintainer field: set QV_DEB_MAINTAINER='Name <address>'"
deb="${package}_${version}_${arch}.deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps looks for the package's files in debian/<package>/ and
# for the package itself in debian/control.
tree="$work/debian/$package"
umask 022
mkdir -p "$tree/DEBIAN" "$tree/usr/bin" "$tree/usr/share/applications" "$tree/usr/share/man/man6" \
  "$tree/usr/share/doc/$package"

# Stripped as Debian's own packages are: no symbols, no compiler notes.
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  -o "$tree/usr/bin/$package" "$exe" || fail "strip failed on $exe"

sizes="$("$python" "$here/deb/icons.py" "${env[QV_ICON]}" "$tree/usr/share/icons/hicolor" "$package" \
  2>"$work/icons-error")" || fail "making the icons failed: $(head -n 1 "$work/icons-error")"
echo "icons: $sizes"

cat >"$tree/usr/share/applications/$package.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=$folder
GenericName=Game Launcher
Comment=Log in to Quorvale and play it in a window of its own
Exec=$package
Icon=$package
Terminal=false
Categories=Game;
Keywords=Quorvale;game;launcher;
EOF

date_long="$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%B %Y')"
year="$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)"
upper="${package^^}"
cat >"$work/$package.6" <<EOF
.TH $upper 6 "$date_long" "$folder $version" "Games"
.SH NAME
$package \\- launcher and player of the browser game Quorvale
.SH SYNOPSIS
.B $package
.SH DESCRIPTION
.B $package
shows the channel's login page in a launcher window. When that page starts
the game, the launcher hides and the game page opens in a window of its own,
with its own title strip, menus and tray icon.
.PP
This build serves one channel, that of the
.I ${env[QV_DEPLOYMENT]}
deployment. It takes no arguments of its own.
.SH AUTHOR
$company
EOF
gzip -9n <"$work/$package.6" >"$tree/usr/share/man/man6/$package.6.gz"

cat >"$tree/usr/share/doc/$package/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quorvale
Upstream-Contact: $maintainer

Files: *
Copyright: $year $company
License: proprietary
 All rights reserved by $company.
EOF

cat >"$work/changelog" <<EOF
$package ($version) unstable; urgency=medium

  * $folder $version, the launcher of the ${env[QV_DEPLOYMENT]} deployment.

 -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n <"$work/changelog" >"$tree/usr/share/doc/$package/changelog.gz"

if ! depends="$(cd "$work" && printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" \
  "$package" >debian/control && dpkg-shlibdeps -O -e"debian/$package/usr/bin/$package" 2>"$work/shlibdeps-error")"; then
  fail "dpkg-shlibdeps failed: $(grep -m 1 error "$work/shlibdeps-error" || head -n 1 "$work/shlibdeps-error")"
fi
cat "$work/shlibdeps-error"
depends="$(sed -n 's/^shlibs:Depends=//p' <<<"$depends")"
[[ -n "$depends" ]] || fail "dpkg-shlibdeps found no library that $exe needs"

# Modes fixed whatever the umask; every time the commit's.
find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -exec chmod 0644 {} +
chmod 0755 "$tree/usr/bin/$package"
(cd "$tree" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
# As dpkg-gencontrol counts: each file's size in whole KiB, 1 KiB for
# anything else.
installed_size="$(cd "$tree" && find usr -printf '%y %s\n' |
  awk '$1 == "f" || $1 == "l" { total += int(($2 + 1023) / 1024); next } { total += 1 } END { print total }')"
cat >"$tree/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: misc
Priority: optional
Description: launcher and player of the browser game Quorvale
 $folder shows the login page of a Quorvale channel in a launcher window
 and, when that page starts the game, plays it in a window of its own
 with its own title strip, menus and tray icon. The pages are shown by
 WebKitGTK.
 .
 This build serves the channel of the ${env[QV_DEPLOYMENT]} deployment.
EOF
chmod 0644 "$tree/DEBIAN/md5sums" "$tree/DEBIAN/control"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# One compressor thread: xz's multi-threaded output differs from its
# single-threaded one, and dpkg-deb would pick by the number of cores.
dpkg-deb --root-owner-group --threads-max=1 -Zxz --build "$tree" "$work/$deb" ||
  fail "dpkg-deb failed"
mkdir -p "$out"
mv -f "$work/$deb" "$out/$deb"
echo "$out/$deb"
