#!/usr/bin/env bash
# Builds the installer of one build tree with packaging/installer.nsi, from
# the values in that build's package.env; the installer's stub matches the
# build's executable (win32: x86-unicode, win64: amd64-unicode).
#   packaging/build-installer.sh [--sign] PACKAGE_ENV OUTFILE [NAME=VALUE...]
# A NAME=VALUE after the output file replaces that value of package.env.
# --sign has makensis sign the uninstaller it packs and the installer it
# writes, with packaging/sign-file.sh and the QV_SIGN_* settings it reads.
# QV_MAKENSIS names the makensis to run (default: makensis). makensis writes
# to stdout and stderr; the exit status is its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sign=false
if [[ "${1:-}" == --sign ]]; then
  sign=true
  shift
fi
env_file="${1:?package.env of a build}"
outfile="${2:?the installer to write}"
shift 2
makensis="${QV_MAKENSIS:-makensis}"

declare -A env=()
while IFS= read -r line; do
  [[ "$line" == *=* ]] && env["${line%%=*}"]="${line#*=}"
done <"$env_file"
for pair in "$@"; do
  [[ "$pair" == *=* ]] || { echo "build-installer.sh: '$pair' is not NAME=VALUE" >&2; exit 2; }
  env["${pair%%=*}"]="${pair#*=}"
done

case "${env[QV_FLAVOUR]:-}" in
  win32) target=x86-unicode ;;
  win64) target=amd64-unicode ;;
  *)
    echo "build-installer.sh: $env_file is not of a win32 or win64 build" >&2
    exit 2
    ;;
esac

# NSIS reads $ as the start of a variable; a literal one is $$.
nsis_text() {
  printf '%s' "${1//\$/\$\$}"
}

defines=()
for name in QV_DEPLOYMENT QV_VERSION QV_COMPANY_NAME QV_INSTALL_FOLDER QV_EXE QV_ICON; do
  [[ -n "${env[$name]:-}" ]] || { echo "build-installer.sh: $env_file has no $name" >&2; exit 2; }
  defines+=("-D$name=$(nsis_text "${env[$name]}")")
done
if $sign; then
  defines+=("-DQV_SIGN_SCRIPT=$(nsis_text "$here/sign-file.sh")")
fi
exec "$makensis" -V2 -INPUTCHARSET UTF8 "${defines[@]}" -DQV_TARGET="$target" \
  -DQV_OUTFILE="$(nsis_text "$outfile")" "$here/installer.nsi"
