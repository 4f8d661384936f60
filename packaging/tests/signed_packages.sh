#!/usr/bin/env bash
# Packs one build signed, as scripts/package.sh signs the shipped packages
# (packaging/pack.sh --sign), with a throwaway certificate made for the
# run, for the checks that install it under Wine:
#   packaging/tests/signed_packages.sh PACKAGE_ENV OUT_DIR SOURCE_DIR
# OUT_DIR is emptied, then holds the packages, ca.pem (the throwaway CA, to
# verify against) and program/Quorvale.exe (the signed program, as the zip
# holds it). The certificate's key and password stay in a temporary folder
# outside the build folder, removed at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
env_file="${1:?package.env of a build}"
out="${2:?the folder for the signed packages}"
source_dir="${3:?the source folder}"

rm -rf "$out"
mkdir -p "$out/program"
secrets="$(mktemp -d)"
trap 'rm -rf "$secrets"' EXIT
"$here/make-certificate.sh" "$secrets"
cp "$secrets/ca.pem" "$out/ca.pem"

SOURCE_DATE_EPOCH="$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)"
export SOURCE_DATE_EPOCH
QV_SIGN_PKCS12="$secrets/signer.p12" QV_SIGN_PASSWORD_FILE="$secrets/password" \
  "$here/../pack.sh" --sign "$env_file" "$out" >"$out/pack.log"
unzip -q "$out"/*.zip Quorvale.exe -d "$out/program"
ls "$out"
