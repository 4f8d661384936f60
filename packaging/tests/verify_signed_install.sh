#!/usr/bin/env bash
# Verifies what packaging/tests/signed_packages.sh signed, after the install
# check under Wine (e2e_installer_test) has installed its installer and kept
# a copy of what it installed in OUT_DIR/installed: the program as packed,
# the installer, and the program and uninstaller that the installer left in
# the install folder, each against the throwaway CA, and each changed by one
# byte.
#   packaging/tests/verify_signed_install.sh OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?the folder of the signed packages}"
check="$here/check-signature.sh"
installers=("$out"/*-setup.exe)
status=0
"$check" "$out/ca.pem" "the packed program" "$out/program/Quorvale.exe" || status=1
"$check" "$out/ca.pem" "the installer" "${installers[0]}" || status=1
"$check" "$out/ca.pem" "the installed program" "$out/installed/Quorvale.exe" || status=1
"$check" "$out/ca.pem" "the installed uninstaller" "$out/installed/Uninstall.exe" || status=1
exit $status
