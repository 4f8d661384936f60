#!/usr/bin/env bash
# Checks one signed file with osslsigncode against a certificate authority:
# the file verifies, and a copy of it with one byte changed, halfway in,
# does not. With --time-stamped its time stamp, from a server whose
# certificate the same authority issued, must verify too. Prints an "ok:"
# line per check, or a "FAIL:" line on stderr and exits 1.
#   packaging/tests/check-signature.sh [--time-stamped] CA_FILE WHAT FILE
set -euo pipefail
time_stamped=false
if [[ "${1:-}" == --time-stamped ]]; then
  time_stamped=true
  shift
fi
ca="${1:?the CA certificate to verify against}"
what="${2:?what the file is, for the messages}"
file="${3:?the signed file}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

verifies() {
  osslsigncode verify -CAfile "$ca" -TSA-CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1
}
if [[ ! -f "$file" ]]; then
  echo "FAIL: $what: there is no $file" >&2
  exit 1
fi
if verifies "$file"; then
  echo "ok: $what verifies against $(basename "$ca")"
else
  reason="$(grep -m1 -i -e 'no signature' -e mismatch -e 'verify error' -e 'verification: failed' \
    "$work/verify.log" || echo "osslsigncode verify failed")"
  echo "FAIL: $what does not verify: $reason" >&2
  status=1
fi
if $time_stamped; then
  if grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"; then
    echo "ok: $what carries a time stamp that verifies"
  else
    echo "FAIL: $what carries no time stamp that verifies" >&2
    status=1
  fi
fi
python3 - "$file" "$work/changed" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x01
open(sys.argv[2], "wb").write(data)
PY
if verifies "$work/changed"; then
  echo "FAIL: $what with one byte changed still verifies" >&2
  status=1
else
  echo "ok: $what with one byte changed fails verification"
fi
exit $status
