#!/usr/bin/env bash
# Checks scripts/package.sh: its refusals (one line, nothing written), then
# the shipped deployment's packages, by listing them (nothing is run): the
# zip holds exactly the executable and the read-me, the executable in the zip
# and in the installer is the build's own file, and the installer is a 32-bit
# x86 PE file. The packages go to a temporary folder, not build/packages.
# Then that they are reproducible: a second build, of a copy of the sources
# in another folder, later, under another time zone and umask, gives the same
# bytes, and every time they store is the commit's.
# The second build (one cold build of the shipped executable) is most of the
# time this takes beyond the package build itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
package="$root/scripts/package.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
bad() {
  echo "FAIL: $*" >&2
  status=1
}

# The state of a folder: every file's path and checksum, or its absence.
snapshot() {
  if [[ -d "$1" ]]; then
    (cd "$1" && find . -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum 2>/dev/null; find . | LC_ALL=C sort)
  else
    echo "(absent)"
  fi
}

# refuse <what> <word the line must name> <env assignments...> -- <args...>
# package.sh must fail with exactly one line on stderr naming the word, and
# leave both the default output folder and the given one as they were.
refusal_out="$tmp/refusal-out"
mkdir -p "$refusal_out"
echo "an earlier package" >"$refusal_out/Quorvale-earlier.zip"
refuse() {
  local what="$1" word="$2"
  shift 2
  local envs=()
  while [[ "$1" != -- ]]; do
    envs+=("$1")
    shift
  done
  shift
  local before_default before_given rc=0
  before_default="$(snapshot "$root/build/packages")"
  before_given="$(snapshot "$refusal_out")"
  env "${envs[@]}" QV_PACKAGES_DIR="$refusal_out" "$package" "$@" >"$tmp/stdout" 2>"$tmp/stderr" || rc=$?
  if [[ $rc -eq 0 ]]; then
    bad "$what: package.sh exited 0"
  fi
  if [[ "$(wc -l <"$tmp/stderr")" -ne 1 ]]; then
    bad "$what: expected one line on stderr, got:"
    sed 's/^/    /' "$tmp/stderr" >&2
  elif ! grep -qF -- "$word" "$tmp/stderr"; then
    bad "$what: the line does not name '$word': $(cat "$tmp/stderr")"
  else
    echo "ok: $what: $(cat "$tmp/stderr")"
  fi
  [[ "$(snapshot "$refusal_out")" == "$before_given" ]] || bad "$what: the output folder changed"
  [[ "$(snapshot "$root/build/packages")" == "$before_default" ]] || bad "$what: build/packages changed"
  if compgen -G "$tmp/.packages-staging.*" >/dev/null; then
    bad "$what: a staging folder was left behind"
  fi
}

refuse "unknown deployment" "no-such-deployment" -- no-such-deployment
refuse "a path as deployment name" "bad deployment name '../deploy/shipped'" -- ../deploy/shipped
# Checked before anything builds: a good name beside a bad one builds nothing.
refuse "one bad name of two" "nope" -- shipped nope
refuse "missing toolchain file" "$tmp/no-toolchain.cmake" QV_TOOLCHAIN_FILE="$tmp/no-toolchain.cmake" -- shipped
refuse "missing makensis" "makensis" QV_MAKENSIS="$tmp/no-makensis" -- shipped
# A build that cannot even configure: a toolchain naming no compiler, in a
# build folder of its own.
cat >"$tmp/broken-toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER $tmp/no-such-gcc)
set(CMAKE_CXX_COMPILER $tmp/no-such-g++)
EOF
refuse "failed build" "configuring deployment 'shipped' failed" \
  QV_TOOLCHAIN_FILE="$tmp/broken-toolchain.cmake" QV_PACKAGE_BUILD_ROOT="$tmp/builds" -- shipped

# The shipped deployment's packages.
out="$tmp/out"
echo "== packing the shipped deployment"
QV_PACKAGES_DIR="$out" "$package" shipped
version=1.0.0.0
zip="Quorvale-shipped-$version.zip"
setup="Quorvale-shipped-$version-setup.exe"
exe="$root/build/package-shipped/app/Quorvale.exe"

listing="$(cd "$out" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
[[ "$listing" == "$setup $zip SHA256SUMS " ]] || bad "output folder holds: $listing"
sums="$(cd "$out" && sha256sum -c SHA256SUMS 2>&1)" || bad "SHA256SUMS does not check: $sums"
[[ "$(awk '{print $2}' "$out/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" == "$setup $zip " ]] ||
  bad "SHA256SUMS lists: $(awk '{print $2}' "$out/SHA256SUMS" | tr '\n' ' ')"

entries="$(unzip -Z1 "$out/$zip" | LC_ALL=C sort | tr '\n' ' ')"
[[ "$entries" == "Quorvale.exe README.txt " ]] || bad "zip holds: $entries"
unzip -p "$out/$zip" Quorvale.exe | cmp -s - "$exe" || bad "the zip's Quorvale.exe is not the build's"
readme="$(unzip -p "$out/$zip" README.txt | tr -d '\r')"
grep -q "Quorvale.exe" <<<"$readme" || bad "the read-me does not say how to start the program"
grep -qi "uninstall.*delete the folder" <<<"$readme" || bad "the read-me does not say how to uninstall"
[[ "$(wc -l <<<"$readme")" -le 15 ]] || bad "the read-me is more than a few lines"

# A PE32 file for i386: the MZ header points at "PE\0\0", machine 0x14c,
# and an optional header of magic 0x10b (PE32, not PE32+).
python3 - "$out/$setup" <<'EOF' || bad "the installer is not a PE32 file for i386"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"MZ"
pe = struct.unpack_from("<I", data, 0x3C)[0]
assert data[pe:pe + 4] == b"PE\0\0"
assert struct.unpack_from("<H", data, pe + 4)[0] == 0x14C
assert struct.unpack_from("<H", data, pe + 24)[0] == 0x10B
EOF
files="$(7z l -slt "$out/$setup" | sed -n 's/^Path = //p' | tr '\n' ' ')"
grep -qw "Quorvale.exe" <<<"$files" || bad "the installer does not hold Quorvale.exe: $files"
grep -qw "Uninstall.exe" <<<"$files" || bad "the installer does not write an uninstaller: $files"
7z e -so "$out/$setup" Quorvale.exe 2>/dev/null | cmp -s - "$exe" ||
  bad "the installer's Quorvale.exe is not the build's"

# Reproducible: the same commit built again, from a copy of the sources in
# another folder, into another build folder, minutes later, in a time zone
# whose offset is not whole hours and under another umask, gives the same
# bytes. The copy has no git history, so it is given the commit's time that
# package.sh took by itself for the first build.
echo "== reproducibility: the shipped deployment again, from a copy of the sources"
epoch="$(git -C "$root" log -1 --format=%ct)"
elsewhere="$tmp/elsewhere"
mkdir -p "$elsewhere/sources"
# As the checkout is, changes not yet committed included.
tar -C "$root" --exclude=./build --exclude-vcs -c . | tar -x -C "$elsewhere/sources"
if ! (umask 077 && TZ=Asia/Kathmandu SOURCE_DATE_EPOCH="$epoch" QV_PACKAGE_BUILD_ROOT="$elsewhere/build" \
  QV_PACKAGES_DIR="$elsewhere/out" "$elsewhere/sources/scripts/package.sh" shipped >"$tmp/again.out"); then
  bad "the second build failed"
fi
sha() {
  sha256sum <"$1" | cut -d ' ' -f 1
}
same_bytes() {  # what, first file, second file
  local first second
  first="$(sha "$2")"
  second="$(sha "$3" 2>/dev/null || echo missing)"
  if [[ "$first" == "$second" ]]; then
    echo "ok: $1: the same bytes in both builds, SHA-256 $first"
  else
    bad "$1 differs between the two builds: SHA-256 $first and $second"
  fi
}
same_bytes "Quorvale.exe" "$exe" "$elsewhere/build/package-shipped/app/Quorvale.exe"
for file in "$zip" "$setup" SHA256SUMS; do
  same_bytes "$file" "$out/$file" "$elsewhere/out/$file"
done

# Every time stored is the commit's: the executable's header, the zip's
# entries (local time, read as UTC, as package.sh writes them; two-second
# steps, odd seconds rounded up) and the installer's file.
if python3 - "$exe" "$out/$zip" "$epoch" <<'EOF'; then
import datetime, struct, sys, zipfile
exe, archive, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(exe, "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
stamp = struct.unpack_from("<I", data, pe + 8)[0]
assert stamp == epoch, "the executable's time stamp is %d, the commit's time %d" % (stamp, epoch)
expected = datetime.datetime.fromtimestamp((epoch + 1) & ~1, datetime.timezone.utc).timetuple()[:6]
for entry in zipfile.ZipFile(archive).infolist():
    assert entry.date_time == expected, "%s: %s, not %s" % (entry.filename, entry.date_time, expected)
    assert entry.external_attr >> 16 == 0o100644, "%s: mode %o" % (entry.filename, entry.external_attr >> 16)
EOF
  echo "ok: the executable's time stamp and the zip's entries carry the commit's time, $epoch"
else
  bad "a time in the packages is not the commit's"
fi
packed_time="$(TZ=UTC 7z l -slt "$out/$setup" Quorvale.exe | sed -n 's/^Modified = //p' | cut -c1-19)"
if [[ "$packed_time" == "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ]]; then
  echo "ok: the installer's Quorvale.exe carries the commit's time, $packed_time UTC"
else
  bad "the installer's Quorvale.exe has the time '$packed_time', not the commit's"
fi

if [[ $status -eq 0 ]]; then
  echo "packages: all checks passed"
fi
exit $status
