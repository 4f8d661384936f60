#!/usr/bin/env python3
"""A small demo portal on loopback for the demo deployment, serving pages that
a real browser engine runs:

- every channel's login page: a login form; once logged in (a session cookie
  is set), a server list whose entries launch the game in each way a portal
  can make work: a plain anchor with the launch link, a script that assigns
  the link with its bar percent-encoded (the colon after the game URL's
  scheme plain, and encoded), a form POST to the link, and the channel-1
  token link;
- the game page: a small canvas game in modern JavaScript (classes,
  async/await, a tiny WebAssembly module, an AudioContext) whose title names
  the server, and which reacts to keys and clicks;
- the channels' link pages, and a cacheable picture the game page shows.

Every request is appended to a log, one line each: "METHOD PATH BODYLENGTH
SESSION", SESSION being "session" when the login cookie came with it and "-"
otherwise, so that tests can see what the embedded browser asked for.

    portal.py [--port 18731] [--log FILE] [--ready FILE]
"""
import argparse
import html
import http.server
import json
import socketserver
import struct
import sys
import threading
import urllib.parse
import zlib

LAUNCH_PREFIX = "xlient://loadgame|"
ENCODED_PREFIX = "xlient://loadgame%7C"
SESSION_COOKIE = "qv_session"
SERVERS = ((1, "晨曦之地 (1区)"), (2, "星落平原 (2区)"), (3, "龙脊山脉 (3区)"))

# Taller than any window: a page that keeps its scroll bars shows them.
PAGE_STYLE = """body{font-family:sans-serif;color:#f2d8a7;background:#3a2a1a;margin:8px}
a,button{color:#ffb347} form{margin-top:1em} .rest{height:1600px}"""


# The document's own account of itself, sent to /report whenever a style
# attribute changes (the launcher's page routines set them) and once loaded:
# its background, whether a scroll bar takes width, its border, and where
# the elements a test clicks lie in the view.
REPORT_SCRIPT = """<script>
(() => {
  const report = () => {
    const root = document.documentElement;
    const body = document.body;
    const place = (id) => {
      const e = document.getElementById(id);
      if (!e) return '';
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
    };
    const fields = {
      title: document.title,
      bg: getComputedStyle(body).backgroundColor,
      scrollbar: String(innerWidth - root.clientWidth),
      border: getComputedStyle(body).borderTopWidth,
    };
    for (const id of (root.dataset.report || '').split(' ').filter(Boolean)) fields[id] = place(id);
    fetch('/report?' + new URLSearchParams(fields), {cache: 'no-store'});
  };
  new MutationObserver(report).observe(document.documentElement,
                                       {attributes: true, subtree: true, attributeFilter: ['style']});
  addEventListener('load', report);
})();
</script>"""


def login_form_page(path):
    action = html.escape(path)
    return f"""<!DOCTYPE html>
<html data-report="enter"><head><meta charset="utf-8"><title>Quorvale 登录</title>
<style>{PAGE_STYLE}</style></head>
<body><h1>Quorvale</h1>
<form id="login" method="post" action="{action}">
<label>帐号 <input type="text" name="player" value="demo"></label>
<label>密码 <input type="password" name="password" value="demo"></label>
<button id="enter" type="submit">登录</button></form>
<div class="rest"></div>{REPORT_SCRIPT}</body></html>"""


def server_list_page(base, player):
    game = base + "/game.html"
    legacy = html.escape(f"{LAUNCH_PREFIX}{game}?server=1")
    token = html.escape(base + "/qrvl/game.html?server=1")
    names = dict(SERVERS)
    return f"""<!DOCTYPE html>
<html data-report="server-1 server-2 server-3 server-4 token"><head><meta charset="utf-8">
<title>Quorvale 选择服务器</title>
<style>{PAGE_STYLE}</style></head>
<body><h1>Quorvale</h1><p>欢迎, {html.escape(player)}</p>
<ol>
<li><a id="server-1" href="{legacy}">{names[1]}</a></li>
<li><button id="server-2" type="button">{names[2]}</button></li>
<li><button id="server-3" type="button">{names[3]}</button></li>
</ol>
<form method="post" action="{html.escape(LAUNCH_PREFIX + game)}">
<input type="hidden" name="server" value="4">
<button id="server-4" type="submit">进入 4区 (POST)</button></form>
<p><a id="token" href="{token}">qrvl launch (channel 1)</a></p>
<script>
// A bar in a script's URL throws where URLs follow the standard: the bar goes
// percent-encoded, and with it, optionally, the colon after the scheme.
const game = {json.dumps(game).replace('</', '<' + chr(92) + '/')};
document.getElementById('server-2').onclick = () => {{
  location.href = '{ENCODED_PREFIX}' + game + '?server=2';
}};
document.getElementById('server-3').onclick = () => {{
  location.href = '{ENCODED_PREFIX}' + game.replace('://', '%3A//') + '?server=3';
}};
</script>
<div class="rest"></div>{REPORT_SCRIPT}</body></html>"""


# (module (func (export "add") (param i32 i32) (result i32)
#   local.get 0 local.get 1 i32.add))
WASM_ADD = ("0,97,115,109,1,0,0,0,1,7,1,96,2,127,127,1,127,3,2,1,0,"
            "7,7,1,3,97,100,100,0,0,10,9,1,7,0,32,0,32,1,106,11")


def game_page(method, query, body):
    server = urllib.parse.parse_qs(query).get("server", ["?"])[0]
    if method == "POST":
        server = urllib.parse.parse_qs(body).get("server", [server])[0]
    name = html.escape(server)
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quorvale - 第{name}区</title>
<style>html,body{{margin:0;background:#000;color:#eee}} body{{border:4px solid red}}
canvas{{display:block}} #crest{{position:absolute;right:12px;top:12px}}</style></head>
<body><canvas id="field" width="800" height="540"></canvas>
<img id="crest" src="/picture.png" alt="">
<p id="state">Server {name}, {html.escape(method)}</p>
<script type="module">
class Game {{
  constructor(canvas, add) {{
    this.context = canvas.getContext('2d');
    this.add = add;
    this.x = 40;
    this.y = 40;
    this.score = 0;
    this.audio = null;
  }}
  move(dx, dy) {{
    this.x = Math.max(0, Math.min(780, this.x + dx));
    this.y = Math.max(0, Math.min(520, this.y + dy));
    this.score = this.add(this.score, 1);
    this.beep();
    this.draw();
  }}
  beep() {{
    // Sound may only start after a gesture; this runs inside one.
    this.audio ??= new AudioContext();
    const tone = this.audio.createOscillator();
    tone.frequency.value = 440 + this.score % 12 * 20;
    tone.connect(this.audio.destination);
    tone.start();
    tone.stop(this.audio.currentTime + 0.05);
  }}
  draw() {{
    const c = this.context;
    c.fillStyle = '#0e0905';
    c.fillRect(0, 0, 800, 540);
    c.fillStyle = '#ffb347';
    c.fillRect(this.x, this.y, 20, 20);
    c.fillStyle = '#eee';
    c.fillText(`Server {name} · score ${{this.score}}`, 10, 530);
    document.getElementById('state').textContent = `score ${{this.score}}`;
  }}
}}

async function start() {{
  const bytes = new Uint8Array([{WASM_ADD}]);
  const {{ instance }} = await WebAssembly.instantiate(bytes);
  const game = new Game(document.getElementById('field'), instance.exports.add);
  const steps = {{ArrowLeft: [-20, 0], ArrowRight: [20, 0], ArrowUp: [0, -20], ArrowDown: [0, 20]}};
  addEventListener('keydown', (event) => {{
    const step = steps[event.key];
    if (step) game.move(...step);
  }});
  document.getElementById('field').addEventListener('click', (event) => {{
    game.move(event.offsetX - game.x, event.offsetY - game.y);
  }});
  game.draw();
  document.documentElement.dataset.game = `running ${{instance.exports.add(2, 3)}}`;
}}
start();
</script>
</body></html>"""


def link_page(path):
    return f"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>Quorvale {html.escape(path)}</title></head>
<body><h1>Quorvale</h1><p>{html.escape(path)}</p></body></html>"""


def crest_png():
    """A 24 x 24 crest: orange on the game's dark brown."""
    size = 24
    rows = b"".join(
        b"\x00" + b"".join(b"\xff\xb3\x47" if abs(x - 12) + abs(y - 12) < 10 else b"\x0e\x09\x05"
                           for x in range(size))
        for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


CREST = crest_png()


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "QuorvaleDemo/1.0"

    def log_message(self, fmt, *args):  # quiet on stderr; the log file is the record
        pass

    def has_session(self):
        cookies = self.headers.get("Cookie") or ""
        return any(part.strip().startswith(SESSION_COOKIE + "=") for part in cookies.split(";"))

    def record(self, body):
        session = "session" if self.has_session() else "-"
        with self.server.log_lock:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(f"{self.command} {self.path} {len(body)} {session}\n")

    def send(self, data, content_type, cache, cookie=None):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", cache)
        if cookie:
            self.send_header("Set-Cookie", cookie)
        self.end_headers()
        self.wfile.write(data)

    def respond(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", errors="replace") if length else ""
        self.record(body)
        parsed = urllib.parse.urlsplit(self.path)
        base = f"http://{self.headers.get('Host') or '127.0.0.1'}"
        cookie = None
        if parsed.path == "/report":
            # The request itself, in the log, is the report.
            self.send(b"", "text/plain", "no-store")
            return
        if parsed.path == "/picture.png":
            # Cached for an hour: only a purge makes the browser ask again.
            self.send(CREST, "image/png", "max-age=3600")
            return
        if parsed.path.endswith("game.html"):
            page = game_page(self.command, parsed.query, body)
        elif any(parsed.path.startswith(p) for p in LOGIN_PATHS):
            if self.command == "POST":
                player = urllib.parse.parse_qs(body).get("player", ["demo"])[0]
                cookie = f"{SESSION_COOKIE}={urllib.parse.quote(player)}; Path=/; HttpOnly"
                page = server_list_page(base, player)
            elif self.has_session():
                page = server_list_page(base, "demo")
            else:
                page = login_form_page(self.path)
        else:
            page = link_page(self.path)
        self.send(page.encode("utf-8"), "text/html; charset=utf-8", "no-store", cookie)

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
