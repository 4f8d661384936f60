#!/usr/bin/env bash
# Signs one PE file in place (Authenticode, SHA-256) with osslsigncode, with
# the certificate that the operator gave scripts/package.sh:
#   packaging/sign-file.sh FILE [WHAT]
# WHAT names the file in the error line (default: the file's name); makensis
# runs this on the installer and on the uninstaller it writes, whose name is
# a temporary one.
# Reads QV_SIGN_PKCS12 and QV_SIGN_PASSWORD_FILE, or QV_SIGN_PKCS11_MODULE,
# QV_SIGN_PKCS11_KEY and QV_SIGN_PKCS11_CERT (a PKCS#11 URI or a certificate
# file; QV_SIGN_PASSWORD_FILE, if set, holds the token's PIN); the optional
# QV_SIGN_TIMESTAMP_URL (an RFC 3161 server); SOURCE_DATE_EPOCH, the signing
# time that the signature states, so that signing the same file twice gives
# the same bytes. A secret is only ever read from its file by osslsigncode
# itself (-readpass), never passed as an argument.
# A failure prints one line on stderr and, when QV_SIGN_ERROR_FILE is set,
# writes the same line there: run by makensis, the line is lost among
# makensis's own output, and the caller still wants it.
set -euo pipefail
file="${1:?the file to sign}"
what="${2:-$(basename "$file")}"

fail() {
  local line="signing $what failed: $*"
  echo "$line" >&2
  if [[ -n "${QV_SIGN_ERROR_FILE:-}" ]]; then
    echo "$line" >>"$QV_SIGN_ERROR_FILE"
  fi
  exit 1
}

[[ "${SOURCE_DATE_EPOCH:-}" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not set to a time in seconds"
args=(sign -h sha256 -time "$SOURCE_DATE_EPOCH")
if [[ -n "${QV_SIGN_PKCS12:-}" ]]; then
  [[ -n "${QV_SIGN_PASSWORD_FILE:-}" ]] || fail "QV_SIGN_PKCS12 is set without QV_SIGN_PASSWORD_FILE"
  args+=(-pkcs12 "$QV_SIGN_PKCS12" -readpass "$QV_SIGN_PASSWORD_FILE")
elif [[ -n "${QV_SIGN_PKCS11_MODULE:-}" ]]; then
  [[ -n "${QV_SIGN_PKCS11_KEY:-}" && -n "${QV_SIGN_PKCS11_CERT:-}" ]] ||
    fail "QV_SIGN_PKCS11_MODULE is set without QV_SIGN_PKCS11_KEY and QV_SIGN_PKCS11_CERT"
  args+=(-pkcs11module "$QV_SIGN_PKCS11_MODULE" -key "$QV_SIGN_PKCS11_KEY")
  if [[ "$QV_SIGN_PKCS11_CERT" == pkcs11:* ]]; then
    args+=(-pkcs11cert "$QV_SIGN_PKCS11_CERT")
  else
    args+=(-certs "$QV_SIGN_PKCS11_CERT")
  fi
  if [[ -n "${QV_SIGN_PASSWORD_FILE:-}" ]]; then
    args+=(-readpass "$QV_SIGN_PASSWORD_FILE")
  fi
else
  fail "no certificate: set QV_SIGN_PKCS12 or QV_SIGN_PKCS11_MODULE"
fi
if [[ -n "${QV_SIGN_TIMESTAMP_URL:-}" ]]; then
  args+=(-ts "$QV_SIGN_TIMESTAMP_URL")
fi

[[ -f "$file" ]] || fail "there is no file $file"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! osslsigncode "${args[@]}" -in "$file" -out "$work/signed" >/dev/null 2>"$work/errors"; then
  # osslsigncode says why on stderr, in a line of its own before OpenSSL's
  # error stack.
  reason="$(grep -v -e ':error:' "$work/errors" | grep -m1 . || true)"
  fail "${reason:-osslsigncode failed}"
fi
[[ -s "$work/signed" ]] || fail "osslsigncode wrote no signed file"
# The file keeps its own mode.
cat "$work/signed" >"$file"
