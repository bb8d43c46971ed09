#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamp authority on the loopback, for
tests/signing/run: each POST to /NAME is answered by `openssl ts -reply`
with the key and certificate DIR/NAME.key and DIR/NAME.crt, and the
settings DIR/ts.cnf. The port that it listens on goes to DIR/port.

    tsa.py DIR
"""
import http.server
import os
import subprocess
import sys
import tempfile

folder = sys.argv[1]


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        name = os.path.basename(self.path)
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory(dir=folder) as work:
            with open(os.path.join(work, "query"), "wb") as f:
                f.write(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(folder, "ts.cnf"),
                                   "-queryfile", os.path.join(work, "query"),
                                   "-inkey", os.path.join(folder, f"{name}.key"),
                                   "-signer", os.path.join(folder, f"{name}.crt"),
                                   "-out", os.path.join(work, "reply")], capture_output=True)
            if done.returncode != 0:
                self.send_error(500, done.stderr.decode(errors="replace"))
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


server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
with open(os.path.join(folder, "port"), "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
