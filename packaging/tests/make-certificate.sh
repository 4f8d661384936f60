#!/usr/bin/env bash
# Makes a throwaway code-signing certificate for the signing tests, in DIR:
#   ca.pem         a self-signed certificate authority, to verify against
#   signer.pem     the code-signing certificate it issued (2048-bit RSA, whose
#   signer.key     signatures are the same bytes for the same input)
#   signer.p12     both, in a PKCS#12 file protected by the password in
#   password       (a random one, readable by the owner only)
#   tsa.pem        a time-stamping certificate it issued, for a time-stamp
#   tsa.key        server of the tests (packaging/tests/timestamp_server.py)
#   packaging/tests/make-certificate.sh DIR
# Nothing leaves the machine; the CA's key is removed once it has signed.
set -euo pipefail
dir="${1:?the folder to make the certificate in}"
mkdir -p "$dir"
umask 077
cd "$dir"
# Quiet unless it fails: openssl writes its progress to stderr.
run() {
  local output
  output="$("$@" 2>&1)" || {
    echo "make-certificate.sh: $1 $2 failed: $output" >&2
    exit 1
  }
}
run openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
  -subj "/CN=Quorvale test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
run openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=Quorvale test publisher/O=Quorvale test publisher"
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" "subjectKeyIdentifier=hash" >signer.ext
run openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.pem
run openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj "/CN=Quorvale test time stamps"
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=critical,timeStamping" >tsa.ext
run openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile tsa.ext -out tsa.pem
rm -f ca.key ca.srl signer.csr signer.ext tsa.csr tsa.ext
head -c 18 /dev/urandom | base64 >password
run openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
  -passout file:password
chmod 0644 ca.pem signer.pem tsa.pem
