#!/usr/bin/env bash
# Builds the shipped 32-bit executable of each deployment and packs it for
# players: a zip (the executable and a read-me) and a per-user installer,
# with SHA256SUMS over everything in the output folder.
#   scripts/package.sh [DEPLOYMENT...]   (default: every deploy/*.cmake but demo)
# Each deployment builds in build/package-<name>; the packages go to
# build/packages/ (QV_PACKAGES_DIR to change it). Nothing reaches the output
# folder unless every deployment built and packed: a failure ends with one
# line on stderr, naming what is wrong.
# Two runs on the same commit give the same bytes: every time that the
# executable and the packages store is SOURCE_DATE_EPOCH, by default the
# commit's time.
# Signed when a certificate is given (README, "For operators"): QV_SIGN_PKCS12
# with QV_SIGN_PASSWORD_FILE, or QV_SIGN_PKCS11_MODULE with QV_SIGN_PKCS11_KEY
# and QV_SIGN_PKCS11_CERT (QV_SIGN_PASSWORD_FILE then holds the PIN, if any);
# QV_SIGN_TIMESTAMP_URL adds an RFC 3161 time stamp.
# Also read: QV_JOBS (parallel build jobs, default: all cores),
# QV_TOOLCHAIN_FILE, QV_MAKENSIS, QV_PACKAGE_BUILD_ROOT (where the
# build/package-<name> folders go).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${QV_PACKAGES_DIR:-$root/build/packages}"
toolchain="${QV_TOOLCHAIN_FILE:-$root/cmake/toolchains/i686-w64-mingw32.cmake}"
makensis="${QV_MAKENSIS:-makensis}"
build_root="${QV_PACKAGE_BUILD_ROOT:-$root/build}"
jobs="${QV_JOBS:-$(nproc)}"

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

case "${1:-}" in
  -h | --help)
    sed -n '2,20s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
esac

deployments=("$@")
if [[ ${#deployments[@]} -eq 0 ]]; then
  for file in "$root"/deploy/*.cmake; do
    name="$(basename "$file" .cmake)"
    [[ "$name" == demo ]] || deployments+=("$name")
  done
  [[ ${#deployments[@]} -gt 0 ]] || fail "no deployment files in deploy/ besides demo"
fi
for name in "${deployments[@]}"; do
  # The name becomes a file and folder name; nothing that could climb out.
  if [[ ! "$name" =~ ^[A-Za-z0-9_-]+$ ]]; then
    fail "bad deployment name '$name': a name is letters, digits, '-' and '_' (a file deploy/<name>.cmake)"
  fi
  [[ -f "$root/deploy/$name.cmake" ]] || fail "unknown deployment '$name': there is no deploy/$name.cmake"
done

[[ -f "$toolchain" ]] || fail "toolchain file $toolchain is missing"
for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
command -v "$makensis" >/dev/null || fail "makensis ($makensis) is not installed (Debian package nsis; scripts/install-deps.sh installs it)"
for tool in cmake ninja zip sha256sum; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

# Every time that the build and the packages store: the commit's, unless the
# operator gives one.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null)" ||
    fail "SOURCE_DATE_EPOCH is not set and $root is no git checkout to take the commit's time from"
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is not a time in seconds"
export SOURCE_DATE_EPOCH

# One certificate or none. Whatever can be checked without the build is
# checked before it: the settings, the files, and a PKCS#12 file with its
# password (openssl reads the password from its file, as osslsigncode does).
signing=""
if [[ -n "${QV_SIGN_PKCS12:-}" && -n "${QV_SIGN_PKCS11_MODULE:-}" ]]; then
  fail "QV_SIGN_PKCS12 and QV_SIGN_PKCS11_MODULE are both set: give one certificate"
elif [[ -n "${QV_SIGN_PKCS12:-}" || -n "${QV_SIGN_PKCS11_MODULE:-}" ]]; then
  command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (scripts/install-deps.sh installs it)"
  if [[ -n "${QV_SIGN_PASSWORD_FILE:-}" && ! -r "$QV_SIGN_PASSWORD_FILE" ]]; then
    fail "cannot read the password file QV_SIGN_PASSWORD_FILE=$QV_SIGN_PASSWORD_FILE"
  fi
  if [[ -n "${QV_SIGN_PKCS12:-}" ]]; then
    [[ -n "${QV_SIGN_PASSWORD_FILE:-}" ]] ||
      fail "QV_SIGN_PKCS12 is set without QV_SIGN_PASSWORD_FILE, the file that holds its password"
    [[ -f "$QV_SIGN_PKCS12" && -r "$QV_SIGN_PKCS12" ]] ||
      fail "cannot read the certificate QV_SIGN_PKCS12=$QV_SIGN_PKCS12: no such file"
    command -v openssl >/dev/null || fail "openssl is not installed (scripts/install-deps.sh installs it)"
    # Older PKCS#12 files use ciphers that OpenSSL 3 keeps in its legacy provider.
    if ! openssl pkcs12 -in "$QV_SIGN_PKCS12" -passin "file:$QV_SIGN_PASSWORD_FILE" -noout \
      >/dev/null 2>&1 && ! openssl pkcs12 -legacy -in "$QV_SIGN_PKCS12" \
      -passin "file:$QV_SIGN_PASSWORD_FILE" -noout >/dev/null 2>&1; then
      fail "cannot read the certificate $QV_SIGN_PKCS12 with the password in $QV_SIGN_PASSWORD_FILE: wrong password, or not a PKCS#12 file"
    fi
    signing="the certificate in $QV_SIGN_PKCS12"
  else
    [[ -n "${QV_SIGN_PKCS11_KEY:-}" ]] ||
      fail "QV_SIGN_PKCS11_MODULE is set without QV_SIGN_PKCS11_KEY, the PKCS#11 URI of the key"
    [[ -n "${QV_SIGN_PKCS11_CERT:-}" ]] ||
      fail "QV_SIGN_PKCS11_MODULE is set without QV_SIGN_PKCS11_CERT, the certificate's PKCS#11 URI or file"
    [[ -f "$QV_SIGN_PKCS11_MODULE" ]] || fail "there is no PKCS#11 module $QV_SIGN_PKCS11_MODULE"
    if [[ "$QV_SIGN_PKCS11_CERT" != pkcs11:* && ! -r "$QV_SIGN_PKCS11_CERT" ]]; then
      fail "cannot read the certificate QV_SIGN_PKCS11_CERT=$QV_SIGN_PKCS11_CERT: neither a pkcs11: URI nor a readable file"
    fi
    signing="the key $QV_SIGN_PKCS11_KEY of $QV_SIGN_PKCS11_MODULE"
  fi
else
  for setting in QV_SIGN_PASSWORD_FILE QV_SIGN_PKCS11_KEY QV_SIGN_PKCS11_CERT QV_SIGN_TIMESTAMP_URL; do
    [[ -z "${!setting:-}" ]] || fail "$setting is set but no certificate is: set QV_SIGN_PKCS12 or QV_SIGN_PKCS11_MODULE"
  done
fi
pack_args=()
if [[ -n "$signing" ]]; then
  echo "== signing with $signing${QV_SIGN_TIMESTAMP_URL:+, time-stamped by $QV_SIGN_TIMESTAMP_URL}"
  pack_args+=(--sign)
else
  echo "== unsigned: no certificate given (QV_SIGN_PKCS12 or QV_SIGN_PKCS11_MODULE), so nothing is signed"
fi

# Staged beside the output folder, so that the final moves are renames.
out_parent="$(dirname "$out")"
mkdir -p "$out_parent"
staging="$(mktemp -d "$out_parent/.packages-staging.XXXXXX")"
trap 'rm -rf "$staging"' EXIT

staged=()
for name in "${deployments[@]}"; do
  build="$build_root/package-$name"
  mkdir -p "$build"
  log="$build/package.log"
  echo "== $name: building in $build"
  if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQV_DEPLOYMENT="$name" >"$log" 2>&1; then
    # CMake's own reason: the indented text under its first "CMake Error"
    # heading, up to the first full stop.
    reason="$(awk '/^CMake Error/ { on = 1; next }
                   on && /^ *$/ { next }
                   on && !/^ / { exit }
                   on { sub(/^ +/, ""); text = text (text ? " " : "") $0; if (/\.$/) exit }
                   END { print substr(text, 1, 300) }' "$log")"
    fail "configuring deployment '$name' failed: ${reason:-see $log} (log: $log)"
  fi

  declare -A env=()
  [[ -f "$build/package.env" ]] || fail "$build/package.env is missing after configuring"
  while IFS= read -r line; do
    if [[ "$line" == *=* ]]; then
      env["${line%%=*}"]="${line#*=}"
    fi
  done <"$build/package.env"
  [[ "${env[QV_FLAVOUR]:-}" == win32 && "${env[QV_BUILD_TYPE]:-}" == Release ]] ||
    fail "$build is not a Release win32 build"
  # Linked again every time: the header's time stamp is SOURCE_DATE_EPOCH at
  # link time, and an executable left by an earlier build may carry another.
  rm -f "${env[QV_EXE]}"
  if ! cmake --build "$build" -j "$jobs" --target quorvale >>"$log" 2>&1; then
    fail "building deployment '$name' failed (log: $log)"
  fi
  base="Quorvale-$name-${env[QV_VERSION]}"
  unset env

  echo "== $name: packing $base"
  if ! QV_MAKENSIS="$makensis" "$root/packaging/pack.sh" "${pack_args[@]}" "$build/package.env" \
    "$staging" >>"$log" 2>"$staging/.pack-error"; then
    fail "packing deployment '$name' failed: $(head -n 1 "$staging/.pack-error") (log: $log)"
  fi
  staged+=("$base.zip" "$base-setup.exe")
done

mkdir -p "$out"
for file in "${staged[@]}"; do
  mv -f "$staging/$file" "$out/$file"
done
(cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name '.*' -printf '%f\n' |
  LC_ALL=C sort | xargs -d '\n' sha256sum --) >"$staging/SHA256SUMS"
mv -f "$staging/SHA256SUMS" "$out/SHA256SUMS"
for file in "${staged[@]}"; do
  echo "$out/$file"
done
