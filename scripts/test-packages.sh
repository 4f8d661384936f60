#!/usr/bin/env bash
# Checks scripts/package.sh: its refusals (one line, nothing written), then
# the shipped deployment's packages, by listing them (nothing is run): the
# zip holds exactly the executable and the read-me, the executable in the zip
# and in the installer is the build's own file, and the installer is a 32-bit
# x86 PE file. The packages go to a temporary folder, not build/packages.
# Then that they are reproducible: a second build, of a copy of the sources
# in another folder, later, under another time zone and umask, gives the same
# bytes, and every time they store is the commit's. Last, signing with a
# throwaway certificate, from a PKCS#12 file and through a PKCS#11 token, and
# with time stamps from a server on the loopback: the program, the installer
# and its uninstaller verify against it and a changed byte does not; signing
# twice gives the same bytes (other bytes with time stamps); a wrong password
# or a failed signing step ends with one line and no package; no secret is
# ever an argument of a tool nor written down.
# The packages are made from build/win32, which scripts/test.sh has built as
# the shipped deployment already; the second build (one cold build of the
# shipped executable) is most of the time this adds.
# First, the linux flavour's Debian package (packaging/tests/test-deb.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
package="$root/scripts/package.sh"
tmp="$(mktemp -d)"
tsa_pid=""
stop_time_stamps() {
  if [[ -n "$tsa_pid" ]]; then
    kill "$tsa_pid" 2>/dev/null || true
    wait "$tsa_pid" 2>/dev/null || true
    tsa_pid=""
  fi
}
trap 'stop_time_stamps; rm -rf "$tmp"' EXIT
status=0
bad() {
  echo "FAIL: $*" >&2
  status=1
}

echo "== the Debian package"
"$root/packaging/tests/test-deb.sh" || status=1
# The rest checks the Windows packages alone; package.sh would make the
# Debian package too.
export QV_PACKAGE_FLAVOURS=win32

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

# The shipped deployment's packages, from build/win32 from here on.
export QV_PACKAGE_WIN32_BUILD="$root/build/win32"
out="$tmp/out"
echo "== packing the shipped deployment"
QV_PACKAGES_DIR="$out" "$package" shipped | tee "$tmp/unsigned.out"
# Unsigned without a certificate, and said so in one line.
[[ "$(grep -ci 'unsigned' "$tmp/unsigned.out")" -eq 1 ]] ||
  bad "package.sh does not say in one line that the packages are unsigned"
version=1.0.0.0
zip="Quorvale-shipped-$version.zip"
setup="Quorvale-shipped-$version-setup.exe"
exe="$QV_PACKAGE_WIN32_BUILD/app/Quorvale.exe"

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
  QV_PACKAGE_WIN32_BUILD="" \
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
# The installer's times, as 7-Zip reads them, come in two-second steps, odd
# seconds rounded down.
packed_time="$(TZ=UTC 7z l -slt "$out/$setup" Quorvale.exe | sed -n 's/^Modified = //p' | cut -c1-19)"
if [[ "$packed_time" == "$(date -u -d "@$((epoch & ~1))" '+%Y-%m-%d %H:%M:%S')" ]]; then
  echo "ok: the installer's Quorvale.exe carries the commit's time, $packed_time UTC"
else
  bad "the installer's Quorvale.exe has the time '$packed_time', not the commit's"
fi

# Signing, with a throwaway certificate and password made here.
echo "== signing with a throwaway certificate"
cert="$tmp/certificate"
"$root/packaging/tests/make-certificate.sh" "$cert"
printf 'not the password\n' >"$tmp/wrong-password"
# osslsigncode and openssl as package.sh and makensis find them: wrappers of
# the real tools that write down every argument they are given, and that
# refuse to sign a file whose path matches QV_TEST_REFUSE_TO_SIGN, as a
# signing step that fails would.
wrappers="$tmp/wrappers"
mkdir -p "$wrappers"
for tool in osslsigncode openssl; do
  real="$(command -v "$tool")" || { bad "$tool is not installed"; continue; }
  cat >"$wrappers/$tool" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >>"$tmp/arguments"
for arg in "\$@"; do
  if [[ -n "\${QV_TEST_REFUSE_TO_SIGN:-}" && "\$arg" == \$QV_TEST_REFUSE_TO_SIGN ]]; then
    echo "refusing \$arg, as the test asks" >&2
    exit 1
  fi
done
exec "$real" "\$@"
EOF
  chmod +x "$wrappers/$tool"
done
with_p12=(PATH="$wrappers:$PATH" QV_SIGN_PKCS12="$cert/signer.p12" QV_SIGN_PASSWORD_FILE="$cert/password")

refuse "a wrong password" "wrong password" PATH="$wrappers:$PATH" QV_SIGN_PKCS12="$cert/signer.p12" \
  QV_SIGN_PASSWORD_FILE="$tmp/wrong-password" -- shipped
refuse "a certificate file that is not there" "$tmp/no-such.p12" QV_SIGN_PKCS12="$tmp/no-such.p12" \
  QV_SIGN_PASSWORD_FILE="$cert/password" -- shipped
refuse "a password file without a certificate" "QV_SIGN_PASSWORD_FILE" \
  QV_SIGN_PASSWORD_FILE="$cert/password" -- shipped
# Each signing step failing in turn: the program, then the uninstaller and
# the installer, which makensis signs.
refuse "signing the program fails" "signing Quorvale.exe failed" "${with_p12[@]}" \
  QV_TEST_REFUSE_TO_SIGN='*/Quorvale.exe' -- shipped
refuse "signing the uninstaller fails" "signing the uninstaller failed" "${with_p12[@]}" \
  QV_TEST_REFUSE_TO_SIGN='*/makensis*' -- shipped
refuse "signing the installer fails" "signing the installer failed" "${with_p12[@]}" \
  QV_TEST_REFUSE_TO_SIGN='*-setup.exe' -- shipped

# A signed file verifies; a copy with one byte changed does not.
check_signature() {  # what, file, [--time-stamped]
  "$root/packaging/tests/check-signature.sh" "${@:3}" "$cert/ca.pem" "$1" "$2" || status=1
}
# The program in the zip and in the installer, the installer, and the
# uninstaller it writes (7-Zip rebuilds it from the installer's data).
check_packages() {  # what, folder, [--time-stamped]
  local files="$tmp/files"
  rm -rf "$files"
  mkdir -p "$files/zip" "$files/setup"
  unzip -q "$2/$zip" -d "$files/zip"
  7z e -o"$files/setup" "$2/$setup" Quorvale.exe Uninstall.exe >/dev/null
  check_signature "$1: Quorvale.exe in the zip" "$files/zip/Quorvale.exe" "${@:3}"
  # Signed, it is still the executable that the inspection expects.
  if python3 "$root/tools/inspect_pe.py" "$files/zip/Quorvale.exe" --machine i386 \
    --company "$company" --stripped >"$tmp/inspection" 2>&1; then
    echo "ok: $1: the signed Quorvale.exe passes the executable's inspection"
  else
    bad "$1: the signed Quorvale.exe fails the executable's inspection: $(cat "$tmp/inspection")"
  fi
  cmp -s "$files/zip/Quorvale.exe" "$files/setup/Quorvale.exe" ||
    bad "$1: the installer's Quorvale.exe is not the zip's"
  check_signature "$1: the installer" "$2/$setup" "${@:3}"
  check_signature "$1: the uninstaller" "$files/setup/Uninstall.exe" "${@:3}"
  sums="$(cd "$2" && sha256sum -c SHA256SUMS 2>&1)" || bad "$1: SHA256SUMS does not check: $sums"
  [[ "$(awk '{print $2}' "$2/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" == "$setup $zip " ]] ||
    bad "$1: SHA256SUMS lists: $(awk '{print $2}' "$2/SHA256SUMS" | tr '\n' ' ')"
}

company="$(sed -n 's/^QV_COMPANY_NAME=//p' "$QV_PACKAGE_WIN32_BUILD/package.env")"
signed="$tmp/signed"
env "${with_p12[@]}" QV_PACKAGES_DIR="$signed" "$package" shipped >"$tmp/signed.out" ||
  bad "signing with a PKCS#12 file failed"
if grep -qi 'unsigned' "$tmp/signed.out"; then
  bad "package.sh says a signed build is unsigned"
fi
check_packages "PKCS#12" "$signed"
# Signed again: the same bytes, as no time stamp is asked for.
env "${with_p12[@]}" QV_PACKAGES_DIR="$tmp/signed-again" "$package" shipped >/dev/null ||
  bad "signing again failed"
for file in "$zip" "$setup"; do
  if cmp -s "$signed/$file" "$tmp/signed-again/$file"; then
    echo "ok: signed twice, $file is the same bytes, SHA-256 $(sha "$signed/$file")"
  else
    bad "signed twice, $file differs"
  fi
done

# Time-stamped by a server on the loopback (the tests have no network): every
# signature carries a time stamp that verifies, and signing twice differs,
# as each time stamp is new. A server that cannot be reached fails the step.
echo "== signing with time stamps"
mkfifo "$tmp/tsa.port"
"$root/packaging/tests/timestamp_server.py" "$cert" >"$tmp/tsa.port" 2>"$tmp/tsa.log" &
tsa_pid=$!
port=""
read -r -t 120 port <"$tmp/tsa.port" || true
if [[ ! "$port" =~ ^[0-9]+$ ]]; then
  bad "the time-stamp server did not start: $(cat "$tmp/tsa.log")"
else
  url="http://127.0.0.1:$port"
  env "${with_p12[@]}" QV_SIGN_TIMESTAMP_URL="$url" QV_PACKAGES_DIR="$tmp/stamped" "$package" shipped \
    >"$tmp/stamped.out" || bad "signing with time stamps failed"
  grep -qF "time-stamped by $url" "$tmp/stamped.out" || bad "package.sh does not say that it time-stamps"
  check_packages "time-stamped" "$tmp/stamped" --time-stamped
  env "${with_p12[@]}" QV_SIGN_TIMESTAMP_URL="$url" QV_PACKAGES_DIR="$tmp/stamped-again" "$package" \
    shipped >/dev/null || bad "signing with time stamps again failed"
  for file in "$zip" "$setup"; do
    if cmp -s "$tmp/stamped/$file" "$tmp/stamped-again/$file"; then
      bad "time-stamped twice, $file is the same bytes, though each time stamp is new"
    else
      echo "ok: time-stamped twice, $file differs: each time stamp has its own time and serial number"
    fi
  done
fi
stop_time_stamps
refuse "an unreachable time-stamp server" "signing Quorvale.exe failed" "${with_p12[@]}" \
  QV_SIGN_TIMESTAMP_URL="http://127.0.0.1:${port:-9}/" -- shipped

# A key and certificate on a PKCS#11 token (SoftHSM's), the PIN in a file.
echo "== signing through a PKCS#11 token"
module=/usr/lib/softhsm/libsofthsm2.so
token="$tmp/token"
mkdir -p "$token/objects"
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' \
  "$token/objects" >"$token/softhsm2.conf"
export SOFTHSM2_CONF="$token/softhsm2.conf"
(umask 077 && head -c 12 /dev/urandom | base64 >"$token/pin" && head -c 12 /dev/urandom | base64 >"$token/so-pin")
openssl x509 -in "$cert/signer.pem" -outform DER -out "$token/signer.der"
# pkcs11-tool reads the PINs from its environment, not its arguments.
p11() {
  QV_TEST_PIN="$(cat "$token/pin")" QV_TEST_SO_PIN="$(cat "$token/so-pin")" \
    pkcs11-tool --module "$module" "$@" >>"$token/setup.log" 2>&1
}
if [[ ! -f "$module" ]] || ! command -v pkcs11-tool >/dev/null; then
  bad "SoftHSM ($module) or pkcs11-tool is not installed (scripts/install-deps.sh installs them)"
elif ! p11 --init-token --label quorvale-test --so-pin env:QV_TEST_SO_PIN ||
  ! p11 --token-label quorvale-test --login --login-type so --so-pin env:QV_TEST_SO_PIN \
    --init-pin --pin env:QV_TEST_PIN ||
  ! p11 --token-label quorvale-test --login --pin env:QV_TEST_PIN --write-object "$cert/signer.key" \
    --type privkey --id 01 --label signer ||
  ! p11 --token-label quorvale-test --login --pin env:QV_TEST_PIN --write-object "$token/signer.der" \
    --type cert --id 01 --label signer; then
  bad "could not make the test token: $(tail -n 3 "$token/setup.log")"
else
  with_token=(PATH="$wrappers:$PATH" QV_SIGN_PKCS11_MODULE="$module"
    QV_SIGN_PKCS11_KEY="pkcs11:token=quorvale-test;object=signer;type=private"
    QV_SIGN_PKCS11_CERT="pkcs11:token=quorvale-test;object=signer;type=cert")
  env "${with_token[@]}" QV_SIGN_PASSWORD_FILE="$token/pin" QV_PACKAGES_DIR="$tmp/token-signed" \
    "$package" shipped >/dev/null || bad "signing through the token failed"
  check_packages "PKCS#11" "$tmp/token-signed"
  refuse "a wrong PIN" "signing Quorvale.exe failed" "${with_token[@]}" \
    QV_SIGN_PASSWORD_FILE="$tmp/wrong-password" -- shipped
fi
unset SOFTHSM2_CONF

# No secret was an argument, nor written anywhere the packaging writes.
grep -q -- '-readpass' "$tmp/arguments" 2>/dev/null || bad "the signing tools were not seen at work"
for secret_file in "$cert/password" "$token/pin"; do
  [[ -s "$secret_file" ]] || continue
  secret="$(head -n 1 "$secret_file")"
  if grep -qF -- "$secret" "$tmp/arguments"; then
    bad "a secret of $(basename "$secret_file") was an argument of osslsigncode or openssl"
  fi
  if grep -rqF -- "$secret" "$QV_PACKAGE_WIN32_BUILD" "$signed" "$tmp/token-signed" "$tmp/stamped" \
    "$tmp/signed.out" "$tmp/stamped.out" "$tmp/stdout" "$tmp/stderr" 2>/dev/null; then
    bad "a secret of $(basename "$secret_file") was written to the build folder, the packages or the output"
  fi
done

if [[ $status -eq 0 ]]; then
  echo "packages: all checks passed"
fi
exit $status
