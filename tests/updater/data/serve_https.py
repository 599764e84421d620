#!/usr/bin/env python3
"""Serves a folder over HTTPS on 127.0.0.1 for the updater's tests.

usage: serve_https.py FOLDER CERT KEY PORT_FILE
Binds a free port, writes its number to PORT_FILE (renamed into place, so a reader never sees
half of it), and serves until killed. With CERT "-" it serves plain HTTP. A request for
/redirect?to=ADDRESS is answered with a redirect there; one for /hang gets the start of a large
body and then nothing more, as from a server that stopped answering.
"""
import functools
import http.server
import os
import ssl
import sys
import time
import urllib.parse


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        if url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", urllib.parse.parse_qs(url.query)["to"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path == "/hang":
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 30))
            self.end_headers()
            self.wfile.write(b"PK" * 2048)
            self.wfile.flush()
            while True:
                time.sleep(3600)
        super().do_GET()


def main():
    folder, cert, key, port_file = sys.argv[1:5]
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if cert != "-":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


main()
