#!/usr/bin/env bash
# Builds the shipped 32-bit executable of each deployment and packs it for
# players: a zip (the executable and a read-me) and a per-user installer;
# and its linux program, packed as a Debian package; with SHA256SUMS over
# everything in the output folder.
#   scripts/package.sh [DEPLOYMENT...]   (default: every deploy/*.cmake but demo)
# Each deployment builds in build/package-<name> (win32) and
# build/linux-package-<name> (linux); the packages go to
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
# The Debian packages are not signed: an APT repository signs its index.
# QV_DEB_MAINTAINER ("Name <address>") is their Maintainer field.
# Also read: QV_JOBS (parallel build jobs, default: all cores),
# QV_TOOLCHAIN_FILE, QV_MAKENSIS, QV_PACKAGE_BUILD_ROOT (where the
# build folders go), QV_PACKAGE_FLAVOURS (which packages: "win32 linux", the
# default, or one of them), QV_PACKAGE_WIN32_BUILD and QV_PACKAGE_LINUX_BUILD
# (an existing build folder of that flavour to configure for the deployment
# and pack from, in place of a folder of the package build's own; for one
# deployment only).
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
    sed -n '2,27s/^# \{0,1\}//p' "$0"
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

read -ra flavours <<<"${QV_PACKAGE_FLAVOURS:-win32 linux}"
for given in QV_PACKAGE_WIN32_BUILD QV_PACKAGE_LINUX_BUILD; do
  [[ -z "${!given:-}" || ${#deployments[@]} -le 1 ]] ||
    fail "$given serves one deployment, not ${#deployments[@]}"
done
win32=false
linux=false
for flavour in "${flavours[@]}"; do
  case "$flavour" in
    win32) win32=true ;;
    linux) linux=true ;;
    *) fail "QV_PACKAGE_FLAVOURS: unknown flavour '$flavour' (win32, linux or both)" ;;
  esac
done
$win32 || $linux || fail "QV_PACKAGE_FLAVOURS is empty: name win32, linux or both"

if $win32; then
  [[ -f "$toolchain" ]] || fail "toolchain file $toolchain is missing"
  for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-windres; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
  done
  command -v "$makensis" >/dev/null || fail "makensis ($makensis) is not installed (Debian package nsis; scripts/install-deps.sh installs it)"
  command -v zip >/dev/null || fail "zip is not installed (scripts/install-deps.sh installs it)"
fi
if $linux && ! missing="$("$root/packaging/pack-deb.sh" --check 2>&1)"; then
  fail "$missing"
fi
for tool in cmake ninja sha256sum; do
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

if $linux && [[ -z "${QV_DEB_MAINTAINER:-}" ]]; then
  echo "== the Debian packages name no maintainer's address: set QV_DEB_MAINTAINER='Name <address>'"
fi

# Staged beside the output folder, so that the final moves are renames.
out_parent="$(dirname "$out")"
mkdir -p "$out_parent"
staging="$(mktemp -d "$out_parent/.packages-staging.XXXXXX")"
trap 'rm -rf "$staging"' EXIT

# build_program <what> <build folder> <flavour> <cmake arguments...>:
# configures the build, reads its package.env into env, and builds its
# program afresh; <what> names the build in the error lines.
declare -A env=()
build_program() {
  local what="$1" build="$2" flavour="$3"
  shift 3
  mkdir -p "$build"
  log="$build/package.log"
  echo "== $what: building in $build"
  if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >"$log" 2>&1; then
    # CMake's own reason: the indented text under its first "CMake Error"
    # heading, up to the first full stop.
    reason="$(awk '/^CMake Error/ { on = 1; next }
                   on && /^ *$/ { next }
                   on && !/^ / { exit }
                   on { sub(/^ +/, ""); text = text (text ? " " : "") $0; if (/\.$/) exit }
                   END { print substr(text, 1, 300) }' "$log")"
    fail "configuring $what failed: ${reason:-see $log} (log: $log)"
  fi

  env=()
  if [[ ! -f "$build/package.env" ]]; then
    [[ "$flavour" != linux ]] || fail "$build/package.env is missing after configuring: this checkout's linux flavour makes no program to pack (QV_PACKAGE_FLAVOURS=win32 packs the Windows ones alone)"
    fail "$build/package.env is missing after configuring"
  fi
  while IFS= read -r line; do
    if [[ "$line" == *=* ]]; then
      env["${line%%=*}"]="${line#*=}"
    fi
  done <"$build/package.env"
  [[ "${env[QV_FLAVOUR]:-}" == "$flavour" && "${env[QV_BUILD_TYPE]:-}" == Release ]] ||
    fail "$build is not a Release $flavour build"
  # Linked again every time: the Windows header's time stamp is
  # SOURCE_DATE_EPOCH at link time, and an executable left by an earlier
  # build may carry another.
  rm -f "${env[QV_EXE]}"
  if ! cmake --build "$build" -j "$jobs" --target quorvale >>"$log" 2>&1; then
    fail "building $what failed (log: $log)"
  fi
}

staged=()
for name in "${deployments[@]}"; do
  if $win32; then
    build="${QV_PACKAGE_WIN32_BUILD:-$build_root/package-$name}"
    build_program "deployment '$name'" "$build" win32 -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQV_DEPLOYMENT="$name"
    base="Quorvale-$name-${env[QV_VERSION]}"
    echo "== $name: packing $base"
    if ! QV_MAKENSIS="$makensis" "$root/packaging/pack.sh" "${pack_args[@]}" "$build/package.env" \
      "$staging" >>"$log" 2>"$staging/.pack-error"; then
      fail "packing deployment '$name' failed: $(head -n 1 "$staging/.pack-error") (log: $log)"
    fi
    staged+=("$base.zip" "$base-setup.exe")
  fi

  if $linux; then
    build="${QV_PACKAGE_LINUX_BUILD:-$build_root/linux-package-$name}"
    build_program "the linux build of deployment '$name'" "$build" linux -DQV_GTK=ON \
      -DQV_DEPLOYMENT="$name"
    echo "== $name: packing the Debian package"
    rm -rf "$staging/deb"
    if ! "$root/packaging/pack-deb.sh" "$build/package.env" "$staging/deb" >>"$log" \
      2>"$staging/.pack-error"; then
      fail "packing the linux build of deployment '$name' failed: $(head -n 1 "$staging/.pack-error") (log: $log)"
    fi
    debs=("$staging"/deb/*.deb)
    [[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] ||
      fail "packing the linux build of deployment '$name' left no single .deb (log: $log)"
    deb="$(basename "${debs[0]}")"
    # The package is named after the install folder, which two deployments
    # may share; one would overwrite the other's.
    [[ ! -e "$staging/$deb" ]] ||
      fail "deployment '$name' makes $deb, as an earlier one did: give each deployment its own QV_INSTALL_FOLDER"
    mv "${debs[0]}" "$staging/$deb"
    staged+=("$deb")
  fi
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
