#!/usr/bin/env python3
"""A small demo portal on loopback for the demo deployment: every channel's
login page (a server list whose entries reach a launch link by a link click
and by a form POST), the game page (its title changes while it runs) and the
channels' link pages. Every request is appended to a log, so that tests can
see what the embedded browser asked for.

    portal.py [--port 18731] [--log FILE] [--ready FILE]
"""
import argparse
import html
import http.server
import socketserver
import sys
import threading
import urllib.parse

LAUNCH_PREFIX = "xlient://loadgame|"


def login_page(base, path):
    game = base + "/game.html"
    servers = "".join(
        f'<li><a href="{LAUNCH_PREFIX}{game}?server={n}">{name}</a></li>'
        for n, name in ((1, "晨曦之地 (1区)"), (2, "星落平原 (2区)"), (3, "龙脊山脉 (3区)")))
    token = html.escape(base + "/qrvl/game.html?server=1")
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quorvale 登录</title>
<style>body{{font-family:sans-serif;color:#f2d8a7;background:#0e0905}}
a{{color:#ffb347}} form{{margin-top:1em}}</style></head>
<body><h1>Quorvale</h1><p>Login page {html.escape(path)}</p>
<ol>{servers}</ol>
<form method="post" action="{LAUNCH_PREFIX}{game}">
<input type="hidden" name="server" value="4"><input type="text" name="player" value="demo">
<button type="submit">进入 4区 (POST)</button></form>
<p><a href="{token}">qrvl launch (channel 1)</a></p>
</body></html>"""


def game_page(method, query, body):
    server = urllib.parse.parse_qs(query).get("server", ["?"])[0]
    if method == "POST":
        server = urllib.parse.parse_qs(body).get("server", [server])[0]
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quorvale - 第{html.escape(server)}区</title>
<style>body{{margin:0;background:#000;color:#eee;border:4px solid red}}</style></head>
<body><h1>Quorvale</h1><p>Server {html.escape(server)}, {method}</p>
<script>var n=0;setInterval(function(){{n++;document.title='Quorvale - 第{html.escape(server)}区 ('+n+')';}},1000);</script>
</body></html>"""


def link_page(path):
    return f"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>Quorvale {html.escape(path)}</title></head>
<body><h1>Quorvale</h1><p>{html.escape(path)}</p></body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "QuorvaleDemo/1.0"

    def log_message(self, fmt, *args):  # quiet on stderr; the log file is the record
        pass

    def record(self, body):
        with self.server.log_lock:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(f"{self.command} {self.path} {len(body)}\n")

    def respond(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", errors="replace") if length else ""
        self.record(body)
        parsed = urllib.parse.urlsplit(self.path)
        base = f"http://{self.headers.get('Host') or '127.0.0.1'}"
        if parsed.path.endswith("game.html"):
            page = game_page(self.command, parsed.query, body)
        elif any(parsed.path.startswith(p) for p in LOGIN_PATHS):
            page = login_page(base, parsed.path)
        else:
            page = link_page(self.path)
        data = page.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    do_GET = respond
    do_POST = respond


LOGIN_PATHS = (
    "/s/wd/lobby-login.html", "/gamelogin_s.html", "/GameCenter/Start/qrvlLogin",
    "/client/qv/server.shtml", "/lander/qrvl", "/embed/3102", "/wd/",
    "/client/gamecode/qrvl/", "/khd/login.html", "/clientindex.do", "/mini_login/index.html",
)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=18731)
    parser.add_argument("--log", default="portal.log")
    parser.add_argument("--ready", help="file written once the portal listens")
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    server.log_path = args.log
    server.log_lock = threading.Lock()
    open(args.log, "a").close()
    if args.ready:
        with open(args.ready, "w") as ready:
            ready.write(f"{args.port}\n")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
