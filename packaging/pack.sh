#!/usr/bin/env bash
# Packs one build's executable for players: Quorvale-<deployment>-<version>.zip
# (the executable and a short read-me) and Quorvale-<deployment>-<version>-setup.exe,
# both written to OUT_DIR, from the values in the build's package.env.
#   packaging/pack.sh [--sign] PACKAGE_ENV OUT_DIR
# --sign signs the executable, the installer and the uninstaller that the
# installer writes, with packaging/sign-file.sh (which reads the QV_SIGN_*
# settings). Every time stored in the packages is SOURCE_DATE_EPOCH, which
# must be set: two packings of the same build give the same bytes.
# What the tools print goes to stdout; a failure ends with one line on stderr.
# QV_MAKENSIS names the makensis to run (default: makensis).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sign=false
if [[ "${1:-}" == --sign ]]; then
  sign=true
  shift
fi
env_file="${1:?package.env of a build}"
out="${2:?the folder to write the packages to}"

fail() {
  echo "$*" >&2
  exit 1
}

[[ "${SOURCE_DATE_EPOCH:-}" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not set to a time in seconds"
declare -A env=()
while IFS= read -r line; do
  if [[ "$line" == *=* ]]; then
    env["${line%%=*}"]="${line#*=}"
  fi
done <"$env_file"
for name in QV_DEPLOYMENT QV_VERSION QV_COMPANY_NAME QV_INSTALL_FOLDER QV_EXE; do
  [[ -n "${env[$name]:-}" ]] || fail "$env_file has no $name"
done
[[ -f "${env[QV_EXE]}" ]] || fail "the build made no ${env[QV_EXE]}"
base="Quorvale-${env[QV_DEPLOYMENT]}-${env[QV_VERSION]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
content="$work/content"
mkdir -p "$content"
cp "${env[QV_EXE]}" "$content/Quorvale.exe"
if $sign; then
  # The error line goes to stderr as it is.
  "$here/sign-file.sh" "$content/Quorvale.exe" || exit 1
fi

# The read-me, with Windows line ends so that every editor shows its lines.
sed 's/$/\r/' >"$content/README.txt" <<EOF
${env[QV_INSTALL_FOLDER]} ${env[QV_VERSION]} - the game launcher from ${env[QV_COMPANY_NAME]}.

To start: put Quorvale.exe and this file in a folder of their own and
double-click Quorvale.exe. Nothing needs installing.

To uninstall: delete the folder.
EOF

# The zip and the installer store each file's time (the zip as local time)
# and the zip its mode too: all of them fixed, whatever the umask, the time
# zone and the hour of the build.
chmod 0644 "$content/Quorvale.exe" "$content/README.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$content/Quorvale.exe" "$content/README.txt"
mkdir -p "$out"
rm -f "$out/$base.zip" "$out/$base-setup.exe"
# Named in a fixed order; -X leaves out the owner and the extra time fields.
(cd "$content" && TZ=UTC zip -q -X -D "$work/$base.zip" Quorvale.exe README.txt 2>&1) ||
  fail "zip failed"

installer_args=()
if $sign; then
  installer_args+=(--sign)
  export QV_SIGN_ERROR_FILE="$work/sign-error"
fi
if ! "$here/build-installer.sh" "${installer_args[@]}" "$env_file" "$work/$base-setup.exe" \
  QV_EXE="$content/Quorvale.exe" 2>&1; then
  if [[ -s "$work/sign-error" ]]; then
    fail "$(head -n 1 "$work/sign-error")"
  fi
  fail "makensis failed"
fi
mv "$work/$base.zip" "$work/$base-setup.exe" "$out/"
