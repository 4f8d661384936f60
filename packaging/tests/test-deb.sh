#!/usr/bin/env bash
# Checks the Debian package of the linux flavour (packaging/pack-deb.sh), made
# of build/linux's program when that build has written its package.env, and
# otherwise of a stand-in: a small C program linked against GTK 3 and
# WebKitGTK 4.1, so that the package depends on what the real one will.
# The package is unpacked into a temporary root and checked there: the
# program is /usr/bin/<package>, the build's own file, stripped; its desktop
# entry is valid and starts it; its icons are in the hicolor theme at every
# size the .ico holds; the copyright file and changelog are where Debian
# wants them; Depends names the package of every library the program needs.
# Then lintian, which must find no error and no warning, with overrides
# ignored; and a second packing, from copies of the files, later, in another
# time zone and umask, which must give the same bytes, every time and owner
# in them fixed. With the real program, scripts/package.sh makes the package
# of that deployment too (one more linux build).
#   packaging/tests/test-deb.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
pack="$root/packaging/pack-deb.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
bad() {
  echo "FAIL: deb: $*" >&2
  status=1
}
stop() {
  echo "FAIL: deb: $*" >&2
  exit 1
}

for tool in dpkg-deb lintian desktop-file-validate readelf ldd cc pkg-config; do
  command -v "$tool" >/dev/null || stop "$tool is not installed (scripts/install-deps.sh installs it)"
done
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)" || stop "$root is no git checkout"
export SOURCE_DATE_EPOCH
arch="$(dpkg --print-architecture)"

value() {  # NAME FILE: a NAME=value line's value
  sed -n "s/^$1=//p" "$2" | head -n 1
}

real="$root/build/linux/package.env"
if [[ -f "$real" ]]; then
  env_file="$real"
  exe="$(value QV_EXE "$env_file")"
  [[ -f "$exe" ]] || stop "$real names $exe, which is not built (cmake --build build/linux --target quorvale)"
  deployment="$(value QV_DEPLOYMENT "$env_file")"
  version="$(value QV_VERSION "$env_file")"
  # The package is named after the install folder, in lower case.
  folder="$(value QV_INSTALL_FOLDER "$env_file")"
  package="${folder,,}"
  package="${package//[ _]/-}"
  echo "== the Debian package of build/linux's program ($deployment deployment)"
else
  echo "== the Debian package of a stand-in program (build/linux has made no program yet)"
  mkdir -p "$tmp/standin"
  cat >"$tmp/standin/main.c" <<'EOF'
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  return webkit_web_view_new() == NULL;
}
EOF
  exe="$tmp/standin/quorvale"
  # shellcheck disable=SC2046
  cc -O2 -o "$exe" "$tmp/standin/main.c" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1) \
    -Wl,--as-needed || stop "cannot build the stand-in program"
  # The shipped deployment's values; the version is the project's.
  version="$(sed -n 's/^project(Quorvale VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
  [[ -n "$version" ]] || stop "no version in the top CMakeLists.txt"
  env_file="$tmp/standin/package.env"
  cat >"$env_file" <<EOF
QV_DEPLOYMENT=shipped
QV_VERSION=$version
QV_COMPANY_NAME=Quorvale Studio
QV_INSTALL_FOLDER=Quorvale
QV_FLAVOUR=linux
QV_BUILD_TYPE=Release
QV_EXE=$exe
QV_ICON=$root/resources/pictures/mainicon.ico
EOF
  deployment=shipped
  package=quorvale
fi
icon="$(value QV_ICON "$env_file")"
deb_name="${package}_${version}_${arch}.deb"

# A package.env of another flavour is refused, in one line, writing nothing.
sed 's/^QV_FLAVOUR=.*/QV_FLAVOUR=win32/' "$env_file" >"$tmp/win32.env"
if "$pack" "$tmp/win32.env" "$tmp/refused" >/dev/null 2>"$tmp/refused.err"; then
  bad "a win32 package.env was packed"
elif [[ "$(wc -l <"$tmp/refused.err")" -ne 1 || -e "$tmp/refused" ]]; then
  bad "a win32 package.env: expected one line and no output folder, got: $(cat "$tmp/refused.err")"
fi

"$pack" "$env_file" "$tmp/out" >"$tmp/pack.log" 2>&1 || stop "packing failed: $(tail -n 3 "$tmp/pack.log")"
deb="$tmp/out/$deb_name"
listing="$(ls "$tmp/out")"
[[ "$listing" == "$deb_name" ]] || stop "expected $deb_name in the output folder, found: $listing"

# The control fields.
field() {
  dpkg-deb -f "$deb" "$1"
}
[[ "$(field Package)" == "$package" ]] || bad "Package is '$(field Package)', not $package"
[[ "$(field Version)" == "$version" ]] || bad "Version is '$(field Version)', not $version"
[[ "$(field Architecture)" == "$arch" ]] || bad "Architecture is '$(field Architecture)', not $arch"
depends="$(field Depends)"
# Every library the program names, by the package that holds it here.
needed="$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
[[ -n "$needed" ]] || bad "readelf finds no library that $exe needs"
libraries="$(ldd "$exe")"
for soname in $needed; do
  path="$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3; exit }' <<<"$libraries")"
  # dpkg knows a library by the path its package gives, with or without
  # /usr in front of /lib.
  owner=""
  for candidate in "$path" "/usr$path" "${path#/usr}"; do
    owner="$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)" || true
    [[ -z "$owner" ]] || break
  done
  if [[ -z "$owner" ]]; then
    bad "no installed package holds $soname ($path), which the program needs"
  # Compared as a whole word, not a pattern: a name such as libstdc++6 holds
  # characters a pattern would read as operators.
  elif ! tr ',' '\n' <<<"$depends" | awk -v want="$owner" '$1 == want { found = 1 } END { exit !found }'; then
    bad "Depends lacks $owner, which holds $soname: $depends"
  fi
done
for owner in libgtk-3-0 libwebkit2gtk-4.1-0; do
  grep -Eq "(^|, )$owner \(>= [^)]+\)(,|$)" <<<"$depends" || bad "Depends lacks $owner with its version: $depends"
done

# Installed into a temporary root.
inst="$tmp/root"
dpkg-deb -x "$deb" "$inst"
program="$inst/usr/bin/$package"
if [[ ! -f "$program" || "$(stat -c %a "$program")" != 755 ]]; then
  bad "/usr/bin/$package is missing or not mode 755"
else
  build_id() {
    readelf -n "$1" | sed -n 's/.*Build ID: //p'
  }
  [[ -n "$(build_id "$exe")" && "$(build_id "$program")" == "$(build_id "$exe")" ]] ||
    bad "/usr/bin/$package is not the build's program (GNU build IDs '$(build_id "$program")' and '$(build_id "$exe")')"
  readelf -l "$program" | grep -q 'Requesting program interpreter' ||
    bad "/usr/bin/$package is no dynamically linked executable"
  if readelf -S "$program" | grep -q '\.symtab'; then
    bad "/usr/bin/$package is not stripped"
  fi
fi

entry="$inst/usr/share/applications/$package.desktop"
if [[ ! -f "$entry" ]]; then
  bad "no desktop entry /usr/share/applications/$package.desktop"
else
  desktop-file-validate "$entry" >"$tmp/validate" 2>&1 || bad "desktop entry invalid: $(cat "$tmp/validate")"
  [[ "$(value Exec "$entry")" == "$package" ]] || bad "the desktop entry's Exec is '$(value Exec "$entry")', not $package"
  [[ "$(value Icon "$entry")" == "$package" ]] || bad "the desktop entry's Icon is '$(value Icon "$entry")', not $package"
  [[ "$(value Type "$entry")" == Application ]] || bad "the desktop entry is no Application"
fi

# Every size the .ico holds, as a PNG of that size, and no other.
/usr/bin/python3 - "$icon" "$inst/usr/share/icons/hicolor" "$package" 2>"$tmp/icons.err" <<'EOF' ||
import os, sys
from PIL import Image
ico, theme, name = sys.argv[1:]
sizes = sorted(Image.open(ico).info["sizes"])
assert sizes, "the .ico holds no size"
wanted = sorted("%dx%d" % s for s in sizes)
found = sorted(os.listdir(theme)) if os.path.isdir(theme) else []
assert found == wanted, "hicolor holds %s, the .ico %s" % (found, wanted)
for width, height in sizes:
    path = os.path.join(theme, "%dx%d" % (width, height), "apps", name + ".png")
    assert os.path.isfile(path), "no " + path
    picture = Image.open(path)
    assert picture.format == "PNG" and picture.size == (width, height), "%s is %s %s" % (path, picture.format, picture.size)
print("ok: deb: icons at", ", ".join(wanted))
EOF
  bad "the icons are not the .ico's: $(tail -n 1 "$tmp/icons.err")"

doc="$inst/usr/share/doc/$package"
[[ -s "$doc/copyright" ]] || bad "no /usr/share/doc/$package/copyright"
# A native package (no revision in its version) has changelog.gz.
changelog="$doc/changelog.gz"
[[ "$version" != *-* ]] || changelog="$doc/changelog.Debian.gz"
if [[ ! -f "$changelog" ]]; then
  bad "no ${changelog#"$inst"}"
elif ! zcat "$changelog" | head -n 1 | grep -qF "$package ($version) "; then
  bad "the changelog does not begin with $package ($version): $(zcat "$changelog" | head -n 1)"
fi

# lintian: nothing of error or warning severity, overrides ignored.
if lintian --no-override --fail-on error,warning --display-info "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"; then
  echo "ok: deb: lintian finds no error or warning; its notes: $(grep -c . "$tmp/lintian" || true)"
  sed 's/^/    /' "$tmp/lintian"
else
  bad "lintian: $(cat "$tmp/lintian" "$tmp/lintian.err" | grep -v 'running with root privileges')"
fi

# Reproducible: packed again from copies of the program and icon, new files
# in other folders, later, in a time zone off whole hours, under umask 077.
mkdir -p "$tmp/again"
cp "$exe" "$tmp/again/program"
cp "$icon" "$tmp/again/icon.ico"
sed -e "s|^QV_EXE=.*|QV_EXE=$tmp/again/program|" -e "s|^QV_ICON=.*|QV_ICON=$tmp/again/icon.ico|" \
  "$env_file" >"$tmp/again/package.env"
sleep 1
if ! (umask 077 && TZ=Asia/Kathmandu "$pack" "$tmp/again/package.env" "$tmp/again/out" >"$tmp/again.log" 2>&1); then
  bad "packing again failed: $(tail -n 3 "$tmp/again.log")"
elif cmp -s "$deb" "$tmp/again/out/$deb_name"; then
  echo "ok: deb: packed twice, the same bytes, SHA-256 $(sha256sum <"$deb" | cut -d ' ' -f 1)"
else
  bad "packed twice, $deb_name differs"
fi
# Every member of both archives: owned by root, and of the commit's time.
/usr/bin/python3 - "$SOURCE_DATE_EPOCH" \
  <(dpkg-deb --ctrl-tarfile "$deb") <(dpkg-deb --fsys-tarfile "$deb") 2>"$tmp/members.err" <<'EOF' ||
import sys, tarfile
epoch = int(sys.argv[1])
for archive in sys.argv[2:]:
    with tarfile.open(archive, mode="r|") as tar:
        for member in tar:
            assert (member.uid, member.gid, member.uname, member.gname) == (0, 0, "root", "root"), \
                "%s: owner %s" % (member.name, (member.uid, member.gid, member.uname, member.gname))
            assert member.mtime == epoch, "%s: time %d, not %d" % (member.name, member.mtime, epoch)
EOF
  bad "an owner or a time in the package is not the fixed one: $(tail -n 1 "$tmp/members.err")"

# scripts/package.sh's own linux package of that deployment, with the real
# program only: the stand-in has no build for it to make.
if [[ -f "$real" ]]; then
  echo "== scripts/package.sh's linux package of the $deployment deployment"
  # It packs from build/linux itself, configured the same way: no second
  # build of the program.
  if ! QV_PACKAGE_LINUX_BUILD="$root/build/linux" QV_PACKAGE_FLAVOURS=linux \
    QV_PACKAGES_DIR="$tmp/packages" "$root/scripts/package.sh" "$deployment" \
    >"$tmp/package.log" 2>&1; then
    bad "scripts/package.sh failed: $(tail -n 1 "$tmp/package.log")"
  else
    listing="$(cd "$tmp/packages" && find . -mindepth 1 -printf "%P\n" | LC_ALL=C sort | tr "\n" " ")"
    [[ "$listing" == "SHA256SUMS $deb_name " ]] || bad "scripts/package.sh wrote: $listing"
    (cd "$tmp/packages" && sha256sum -c --quiet SHA256SUMS) || bad "SHA256SUMS does not check"
  fi
fi

if [[ $status -eq 0 ]]; then
  echo "deb: all checks passed"
fi
exit $status
