#!/usr/bin/env python3
"""The whole road with a real engine: the Linux program, built for the demo
deployment, against the demo portal's real pages, in the X server this runs
in (ctest starts one with xvfb-run), driven with real input through XTest
(xdotool), and judged by the screen's pixels, the windows' geometry, the
portal's log and the process's exit code.

    real_engine_test.py --program EXE --portal PORTAL.py --port PORT
                        --layouts DIR [unittest arguments]

The program is the variant for a channel whose login page the portal serves
(channel 2: a plain launch rule). Where the pages tell the test about
themselves (their background, scroll bar, elements' places), they do it
through /report requests, which the portal logs like any other.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from PIL import Image

ARGS = None

LAUNCHER_TITLE = "Quorvale1.0"
GAME_TITLE = "Quorvale-V2.0"
DIALOG_TITLE = "清理缓存"
# The launcher's page background, as its script sets it: #0e0905.
DARK = (14, 9, 5)
# Channel 2's link pages, by button: site, pay, service, forum.
CHANNEL2_LINKS = {
    "GraphicControl12": "/",
    "GraphicControl13": "/?gkey=qrvl",
    "GraphicControl14": "/cs/index",
    "GraphicControl15": "/forum-2314-1.html",
}


# ------------------------------------------------------------------ layouts

def read_layout(path):
    """The controls of a layout file by name: (parent, left, top, width, height)
    as the file gives them, the parent being the enclosing object's name."""
    controls = {}
    stack = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            depth = (len(line) - len(line.lstrip(" "))) // 2
            text = line.strip()
            match = re.match(r"object (\w+): \w+", text)
            if match:
                del stack[depth:]
                name = match.group(1)
                parent = stack[-1] if stack else None
                controls[name] = {"parent": parent}
                stack.append(name)
                continue
            if text == "end":
                continue
            match = re.match(r"(Left|Top|Width|Height) = (-?\d+)$", text)
            if match and stack and depth == len(stack):
                controls[stack[-1]][match.group(1)] = int(match.group(2))
    return controls


def offset_in_form(controls, name):
    """Where the control's top left corner lies in its form's client area."""
    x = y = 0
    while controls[name]["parent"] is not None:
        x += controls[name].get("Left", 0)
        y += controls[name].get("Top", 0)
        name = controls[name]["parent"]
    return x, y


# -------------------------------------------------------------- the display

def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout.strip()


def visible_windows(title):
    out = xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$", check=False)
    return [int(w) for w in out.split()]


def geometry(window):
    shell = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screen():
    data = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True,
                          check=True).stdout
    path = os.path.join(tempfile.gettempdir(), f"qv-e2e-{os.getpid()}.png")
    with open(path, "wb") as f:
        f.write(data)
    with Image.open(path) as image:
        return image.convert("RGB")


def keep_screenshot(name, window):
    """The window as it shows now, for the README, when the run asked for
    screenshots."""
    if not ARGS.screenshots:
        return
    x, y, width, height = geometry(window)
    os.makedirs(ARGS.screenshots, exist_ok=True)
    screen().crop((max(0, x), max(0, y), x + width, y + height)).save(
        os.path.join(ARGS.screenshots, name))


def click(x, y, button=1, repeat=1):
    xdotool("mousemove", "--sync", int(x), int(y))
    xdotool("click", "--repeat", repeat, "--delay", 80, button)


def key(*names):
    for name in names:
        xdotool("key", name)
        time.sleep(0.1)


def wait_for(what, check, timeout=20.0):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.2)


def start_tray():
    """trayer, a notification area from Debian, along the screen's top left."""
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "left", "--widthtype",
                             "pixel", "--width", "60", "--height", "24", "--transparent",
                             "false"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the tray", lambda: xdotool("search", "--pid", tray.pid, check=False))
    time.sleep(0.5)
    # Its own windows hold some children of their own before any icon comes.
    tray.empty_children = tray_children(tray)
    return tray


def tray_icons(tray):
    """How many icons the tray holds: the windows embedded in its own."""
    return tray_children(tray) - tray.empty_children


def tray_children(tray):
    count = 0
    for window in xdotool("search", "--pid", tray.pid, check=False).split():
        tree = subprocess.run(["xwininfo", "-tree", "-id", window], capture_output=True,
                              text=True).stdout
        match = re.search(r"(\d+) child(?:ren)?[.:]", tree)
        count = max(count, int(match.group(1)) if match else 0)
    return count


# ---------------------------------------------------------------- the portal

class Portal:
    def __init__(self, folder):
        self.log = os.path.join(folder, "portal.log")
        ready = os.path.join(folder, "ready")
        self.process = subprocess.Popen(
            [sys.executable, ARGS.portal, "--port", str(ARGS.port), "--log", self.log,
             "--ready", ready], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("the portal", lambda: os.path.exists(ready), 10)
        except AssertionError:
            self.stop()
            raise

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)

    def lines(self):
        with open(self.log, encoding="utf-8") as f:
            return [line.split() for line in f if line.strip()]

    def requests(self, method, target):
        """Requests of the method whose path and query is `target`: their
        session fields."""
        return [line[3] for line in self.lines()
                if line[0] == method and line[1] == target and not line[1].startswith("/report")]

    def reports(self):
        found = []
        for line in self.lines():
            if line[0] == "GET" and line[1].startswith("/report?"):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(line[1]).query)
                found.append({k: v[0] for k, v in query.items()})
        return found

    def report(self, condition, what, timeout=20.0):
        return wait_for(what, lambda: next((r for r in reversed(self.reports()) if condition(r)),
                                            None), timeout)


# --------------------------------------------------------------- the program

class Program:
    def __init__(self, home):
        env = dict(os.environ, HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   # Classic scroll bars, whose width a page can measure.
                   GTK_OVERLAY_SCROLLING="0")
        # What GTK and WebKit say goes to a file that a failure can show.
        self.errors = os.path.join(home, "program.err")
        with open(self.errors, "w") as errors:
            self.process = subprocess.Popen([ARGS.program], env=env, start_new_session=True,
                                            stdout=subprocess.DEVNULL, stderr=errors)

    def exit_code(self, timeout=20.0):
        return self.process.wait(timeout)

    def session_processes(self):
        out = subprocess.run(["pgrep", "-s", str(self.process.pid)], capture_output=True,
                             text=True).stdout
        return [int(p) for p in out.split()]

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(10)
        for pid in self.session_processes():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class RealEngineCase(unittest.TestCase):
    """One program and one portal per test, on a fresh profile."""

    launcher_layout = None
    game_layout = None
    dialog_layout = None

    @classmethod
    def setUpClass(cls):
        # Form1's positions are written out in its template; only addresses
        # are filled in at build time.
        cls.launcher_layout = read_layout(os.path.join(ARGS.layouts, "Form1.layout.in"))
        cls.game_layout = read_layout(os.path.join(ARGS.layouts, "Form2.layout"))
        cls.dialog_layout = read_layout(os.path.join(ARGS.layouts, "Form3.layout"))

    def setUp(self):
        # Each part is stopped on the way out, also when a later one fails
        # to start.
        self.folder = tempfile.mkdtemp(prefix="qv-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.portal = Portal(self.folder)
        self.addCleanup(self.portal.stop)
        self.program = Program(self.folder)
        self.addCleanup(self.program.kill)

    # --- the launcher

    def launcher(self):
        return wait_for("the launcher", lambda: visible_windows(LAUNCHER_TITLE))[0]

    def launcher_view_origin(self):
        x, y, _, _ = geometry(self.launcher())
        dx, dy = offset_in_form(self.launcher_layout, "WebBrowser1")
        return x + dx, y + dy

    def click_in_page(self, origin, place):
        left, top, width, height = map(int, place.split(","))
        click(origin[0] + left + width // 2, origin[1] + top + height // 2)

    def log_in(self):
        login = self.portal.report(lambda r: r.get("enter") and r.get("bg") == "rgb(14, 9, 5)",
                                   "the login page, darkened")
        self.click_in_page(self.launcher_view_origin(), login["enter"])
        wait_for("the login", lambda: self.portal.requests("POST", "/gamelogin_s.html?src="))
        return self.portal.report(lambda r: r.get("server-1") and r.get("bg") == "rgb(14, 9, 5)",
                                  "the server list, darkened")

    def launch(self, entry):
        servers = self.log_in()
        self.click_in_page(self.launcher_view_origin(), servers[entry])

    def game(self):
        return wait_for("the game window", lambda: visible_windows(GAME_TITLE))[0]

    def game_point(self, name, dx=0, dy=0):
        """A point of a control of the game window, on the screen, the title
        strip's right-aligned buttons placed as docking places them."""
        x, y, width, _ = geometry(self.game())
        layout = self.game_layout
        if name in ("Panel3",) or layout[name]["parent"] == "Panel3":
            # Panel1 spans the client less the form's padding of 2; Panel3 is
            # docked right in it, inside its right padding of 5.
            panel3_left = 2 + (width - 4) - 5 - layout["Panel3"]["Width"]
            own = (0, 0) if name == "Panel3" else (layout[name]["Left"], layout[name]["Top"])
            return x + panel3_left + own[0] + dx, y + 2 + own[1] + dy
        ox, oy = offset_in_form(layout, name)
        return x + ox + dx, y + oy + dy


class LoginPage(RealEngineCase):
    def test_loads_dark_without_scroll_bars(self):
        # The document says so itself: no scroll bar takes width, though the
        # page is taller than the view. The two routines are two scripts, so
        # the page may report once between them: the wait is for the state
        # that both leave.
        report = self.portal.report(
            lambda r: r.get("enter") and r.get("bg") == "rgb(14, 9, 5)" and r.get("scrollbar") == "0",
            "the login page, darkened, with no scroll bar taking width")
        self.assertEqual(report["title"], "Quorvale 登录")
        # And the screen shows it: the view's right edge, where a scroll bar
        # would be, and an empty corner are the dark background.
        wait_for("the dark page on the screen",
                 lambda: screen().getpixel(self._view_corner(-20, -20)) == DARK)
        shot = screen()
        for y in range(40, 340, 25):
            self.assertEqual(shot.getpixel(self._view_corner(-6, None, y)), DARK, f"row {y}")
        keep_screenshot("linux-launcher.png", self.launcher())

    def _view_corner(self, dx, dy, y=None):
        ox, oy = self.launcher_view_origin()
        view = self.launcher_layout["WebBrowser1"]
        # The view overhangs its panel by 3 pixels on each side.
        right = ox + view["Width"] - 3
        bottom = oy + view["Height"] - 3
        return right + dx, (oy + y if y is not None else bottom + dy)


class Launch(RealEngineCase):
    def check_launch(self, entry, path):
        self.launch(entry)
        wait_for(f"the game page {path}", lambda: self.portal.requests("GET", path))
        self.assertEqual(self.portal.requests("GET", path)[0], "session")
        game = self.game()
        # The launcher hides for good.
        time.sleep(1.0)
        self.assertEqual(visible_windows(LAUNCHER_TITLE), [])
        self.assertIn(game, visible_windows(GAME_TITLE))
        # The strip carries the page's title: light text where the label is.
        label_x, label_y = self.game_point("Label1")
        wait_for("the title in the strip", lambda: self._light_pixels(label_x, label_y) > 20)

    def _light_pixels(self, x, y):
        shot = screen()
        return sum(1 for px in range(x, x + 150) for py in range(y, y + 14)
                   if sum(shot.getpixel((px, py))) > 500)

    def test_anchor_with_the_legacy_link(self):
        self.check_launch("server-1", "/game.html?server=1")
        # The demo game once it has drawn itself and taken a few keys.
        click(*self.game_point("Panel2", 400, 300))
        key("Right", "Right", "Down")
        time.sleep(0.5)
        keep_screenshot("linux-game.png", self.game())

    def test_script_with_the_encoded_bar(self):
        self.check_launch("server-2", "/game.html?server=2")

    def test_script_with_the_encoded_bar_and_colon(self):
        self.check_launch("server-3", "/game.html?server=3")


class GameWindow(RealEngineCase):
    def setUp(self):
        super().setUp()
        self.launch("server-1")
        wait_for("the game page", lambda: self.portal.requests("GET", "/game.html?server=1"))
        self.window = self.game()
        # A player clicks into the game first; the keys go to that window.
        click(*self.game_point("Panel2", 400, 300))

    def test_f5_reloads(self):
        key("F5")
        wait_for("the reload", lambda: len(self.portal.requests("GET", "/game.html?server=1")) == 2)

    def test_f9_goes_to_the_tray_and_back_in_place(self):
        tray = start_tray()
        self.addCleanup(tray.kill)
        self.assertEqual(tray_icons(tray), 0)
        before = geometry(self.window)
        key("F9")
        wait_for("the window hidden", lambda: not visible_windows(GAME_TITLE))
        wait_for("the icon in the tray", lambda: tray_icons(tray) == 1)
        # The tray's first icon sits at its left end.
        click(10, 12)
        wait_for("the window back", lambda: visible_windows(GAME_TITLE))
        self.assertEqual(geometry(self.game()), before)

    def test_title_double_click_and_menu_reset(self):
        normal = geometry(self.window)
        click(*self.game_point("Panel4", 400, 15), repeat=2)
        wait_for("the maximized window", lambda: geometry(self.game())[2] > normal[2])
        root = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                              text=True).stdout.split()
        self.assertEqual(geometry(self.game())[2:], (int(root[0]), int(root[1])))
        # The menu's 重置窗口, the fourth item.
        click(*self.game_point("GraphicControl14", 15, 15))
        time.sleep(0.8)
        key("Down", "Down", "Down", "Down", "Return")
        try:
            wait_for("the normal size again", lambda: geometry(self.game()) == normal)
        except AssertionError:
            raise AssertionError(f"{geometry(self.game())} is not {normal}") from None


class LinkButtons(RealEngineCase):
    def test_each_opens_its_page_in_a_window(self):
        self.portal.report(lambda r: r.get("enter") and r.get("bg") == "rgb(14, 9, 5)",
                           "the login page")
        x, y, _, _ = geometry(self.launcher())
        for button, path in CHANNEL2_LINKS.items():
            with self.subTest(button=button):
                bx, by = offset_in_form(self.launcher_layout, button)
                click(x + bx + 20, y + by + 15)
                opened = wait_for(f"a window on {path}",
                                  lambda p=path: visible_windows(f"Quorvale {p}"))
                self.assertTrue(self.portal.requests("GET", path))
                # Out of the launcher's way, for the next button; no window
                # manager runs here to stack it.
                xdotool("windowmove", opened[0], 1500, 900)


class Cache(RealEngineCase):
    def test_purge_fetches_the_picture_again_and_keeps_the_cookie(self):
        self.launch("server-1")
        wait_for("the picture", lambda: self.portal.requests("GET", "/picture.png"))
        self.game()
        click(*self.game_point("Panel2", 400, 300))
        key("F5")
        wait_for("the reload", lambda: len(self.portal.requests("GET", "/game.html?server=1")) == 2)
        time.sleep(1.0)
        self.assertEqual(len(self.portal.requests("GET", "/picture.png")), 1, "cached before")
        # The menu's 清理缓存, the third item: the dialog.
        click(*self.game_point("GraphicControl14", 15, 15))
        time.sleep(0.8)
        key("Down", "Down", "Down", "Return")
        dialog = wait_for("the cache dialog", lambda: visible_windows(DIALOG_TITLE))[0]
        dx, dy, _, _ = geometry(dialog)
        layout = self.dialog_layout

        def centre(name):
            c = layout[name]
            return dx + c["Left"] + c["Width"] // 2, dy + c["Top"] + c["Height"] // 2

        click(dx + layout["CheckBox1"]["Left"] + 8, dy + layout["CheckBox1"]["Top"] + 8)
        click(*centre("Edit1"))
        xdotool("type", "--delay", 60, "YES")
        click(*centre("Button1"))
        time.sleep(2.0)
        keep_screenshot("linux-cache-dialog.png", dialog)
        key("Escape")
        wait_for("the dialog closed", lambda: not visible_windows(DIALOG_TITLE))
        click(*self.game_point("Panel2", 400, 300))
        key("F5")
        wait_for("the picture again", lambda: len(self.portal.requests("GET", "/picture.png")) == 2)
        self.assertEqual(self.portal.requests("GET", "/picture.png")[-1], "session")


class WaysOut(RealEngineCase):
    def check_exit(self):
        self.assertEqual(self.program.exit_code(), 0)
        wait_for("nothing left behind", lambda: not self.program.session_processes(), 10)

    def test_launcher_close_button(self):
        self.portal.report(lambda r: r.get("enter"), "the login page")
        x, y, _, _ = geometry(self.launcher())
        bx, by = offset_in_form(self.launcher_layout, "GraphicControl11")
        click(x + bx + 18, y + by + 18)
        self.check_exit()

    def test_game_close_button(self):
        self.launch("server-1")
        self.game()
        click(*self.game_point("GraphicControl11", 15, 15))
        self.check_exit()

    def test_tray_menu_exit(self):
        tray = start_tray()
        self.addCleanup(tray.kill)
        self.launch("server-1")
        self.game()
        click(*self.game_point("Panel2", 400, 300))
        key("F9")
        wait_for("the window hidden", lambda: not visible_windows(GAME_TITLE))
        time.sleep(1.0)
        # The icon's menu: 退出 first, then 打开.
        click(10, 12, button=3)
        time.sleep(0.8)
        key("Down", "Return")
        self.check_exit()
        # The icon went with the program: the tray holds no window of it.
        time.sleep(0.5)
        self.assertEqual(tray_icons(tray), 0)

    def test_game_menu_exit(self):
        self.launch("server-1")
        self.game()
        click(*self.game_point("GraphicControl14", 15, 15))
        time.sleep(0.8)
        key("Down", "Down", "Down", "Down", "Down", "Return")
        self.check_exit()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--portal", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--layouts", required=True)
    parser.add_argument("--screenshots", help="folder for the README's screenshots")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
