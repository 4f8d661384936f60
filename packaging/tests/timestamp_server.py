#!/usr/bin/env python3
"""A time-stamp server (RFC 3161 over HTTP) on the loopback, for the signing
tests, which have no network: each request is answered by `openssl ts
-reply` with the throwaway time-stamping certificate of
packaging/tests/make-certificate.sh.

    timestamp_server.py CERT_DIR

Prints the port it listens on, on a line of its own, then serves until it is
stopped. Only the standard library and openssl.
"""
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile


def main():
    cert_dir = os.path.abspath(sys.argv[1])
    state = tempfile.mkdtemp(prefix="timestamp-server.")
    config = os.path.join(state, "tsa.cnf")
    with open(config, "w") as f:
        f.write(f"""[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {state}/serial
crypto_device = builtin
signer_cert = {cert_dir}/tsa.pem
signer_key = {cert_dir}/tsa.key
certs = {cert_dir}/ca.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with tempfile.TemporaryDirectory(dir=state) as work:
                with open(os.path.join(work, "query"), "wb") as f:
                    f.write(query)
                done = subprocess.run(
                    ["openssl", "ts", "-reply", "-config", config,
                     "-queryfile", os.path.join(work, "query"), "-out", os.path.join(work, "reply")],
                    capture_output=True, text=True)
                if done.returncode != 0:
                    sys.stderr.write(done.stderr)
                    self.send_error(500, "openssl ts -reply failed")
                    return
                with open(os.path.join(work, "reply"), "rb") as f:
                    reply = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    # Stopped by a signal, it still removes its state.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    main()
