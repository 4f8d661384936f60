#!/usr/bin/env python3
"""Start-up of a Windows program under Wine, from its process start to its
first request for a page reaching the demo portal, against a baseline
program, and the memory of each at that moment.

    startup_timing.py --wine-run WINE_RUN --portal PORTAL_PY --port PORT
                      --path PATH --program EXE --baseline PLAIN_BROWSER_EXE
                      --content-floor CONTENT_FLOOR_EXE
                      --url URL [--rounds N] [--timeout SECONDS]

The portal (demo/portal.py's own handler, serving the same pages) runs in
this process, so the moment a request arrives is read from the same clock
that started the process. Each run starts one program through WINE_RUN in a
session whose wineserver is already warm, waits for the GET of PATH, reads
the program's Linux process (under Wine, one Windows process is one Linux
process) and kills it. Rounds rotate which program starts first.

The baseline is the floor the program's design sets: the same two browser
controls hosted the same way (one shown and navigating, one hidden on
about:blank). Prints six figures as JSON lines, each the median of the
per-round ratios: startup (time ratio, program to baseline) and peak_memory
(peak resident set, VmHWM, the working set's peak as Wine's process has it),
and, for the record, the same two against a host of one control and against
the content floor: the two-control host whose shown window also holds what the
launcher's first screen must (its picture, windowed controls, text, resources
and first navigation to about:blank), so that the program's own cost shows
apart from its content's.
"""
import argparse
import importlib.util
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time


# Name, comparison and goal of each figure; the last two are for the record.
FIGURES = (("startup", "<=", 1.05), ("peak_memory", "<=", 1.10),
           ("startup_vs_one_control", "", None), ("peak_memory_vs_one_control", "", None),
           ("startup_vs_content", "", None), ("peak_memory_vs_content", "", None))


def load_portal(path):
    found = importlib.util.spec_from_file_location("demo_portal", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def quantile(values, q):
    values = sorted(values)
    at = q * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


def spread(values):
    return {"q1": quantile(values, 0.25), "q3": quantile(values, 0.75), "min": min(values),
            "max": max(values)}


def memory_of(pid):
    """VmHWM, VmRSS and RssAnon of a Linux process, in bytes."""
    found = {}
    with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmHWM", "VmRSS", "RssAnon"):
                found[key] = int(value.split()[0]) * 1024
    return found


class Watch:
    """The moment the portal sees a GET of the path, once per arming."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.event = threading.Event()
        self.seen_at = None

    def arm(self):
        with self.lock:
            self.seen_at = None
            self.event.clear()

    def note(self, command, path):
        now = time.monotonic()
        if command != "GET" or not path.startswith(self.path):
            return
        with self.lock:
            if self.seen_at is None:
                self.seen_at = now
                self.event.set()


def start_portal(portal, port, watch, log_path):
    class TimedHandler(portal.Handler):
        def record(self, body):
            watch.note(self.command, self.path)
            super().record(body)

    class QuietServer(portal.Server):
        def handle_error(self, request, client_address):
            pass  # a killed program drops its connections mid-answer

    server = QuietServer(("127.0.0.1", port), TimedHandler)
    server.log_path = log_path
    server.log_lock = threading.Lock()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def one_run(wine_run, command, watch, timeout):
    """Seconds from process start to the request, and the memory then."""
    watch.arm()
    started = time.monotonic()
    process = subprocess.Popen([wine_run] + command, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not watch.event.wait(timeout):
            raise RuntimeError(f"{command[0]}: no request within {timeout} s")
        memory = memory_of(process.pid)
        return watch.seen_at - started, memory
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
        # Let the wineserver notice the end before the next start.
        time.sleep(1.0)


def figure(name, ratios, op, goal, unit_values, rounds):
    line = {"name": name, "value": statistics.median(ratios), "unit": "x", "op": op,
            "goal": goal, "rounds": rounds, "calls_per_round": 1, "spread": spread(ratios)}
    line.update(unit_values)
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--portal", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--path", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--baseline", required=True, metavar="PLAIN_BROWSER_EXE")
    parser.add_argument("--content-floor", required=True, metavar="CONTENT_FLOOR_EXE")
    parser.add_argument("--url", required=True, help="the page the baselines navigate to")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()

    portal = load_portal(args.portal)
    watch = Watch(args.path)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            server = start_portal(portal, args.port, watch, os.path.join(scratch, "portal.log"))
        except OSError as error:
            reason = f"port {args.port} of the demo portal is taken ({error.strerror})"
            for name, op, goal in FIGURES:
                print(json.dumps({"name": name, "op": op, "goal": goal, "unmeasured": reason}))
            return 0
        rivals = [[args.program], [args.baseline, "--two-controls", args.url],
                  [args.baseline, args.url],
                  [args.content_floor, "--two-controls", "--content", args.url]]
        try:
            # Untimed: the first start of each fills what the session caches.
            for command in rivals:
                one_run(args.wine_run, command, watch, args.timeout)
            times = [[0.0] * len(rivals) for _ in range(args.rounds)]
            memories = [[None] * len(rivals) for _ in range(args.rounds)]
            for r in range(args.rounds):
                for k in range(len(rivals)):
                    i = (k + r) % len(rivals)
                    times[r][i], memories[r][i] = one_run(args.wine_run, rivals[i], watch,
                                                          args.timeout)
        finally:
            server.shutdown()
            server.server_close()

    def medians(index, key=None):
        pick = (lambda r: times[r][index]) if key is None else (lambda r: memories[r][index][key])
        return statistics.median(pick(r) for r in range(args.rounds))

    names = ("program", "baseline", "one_control", "content_floor")

    def by_rival(key=None):
        return {names[i]: medians(i, key) for i in range(len(names))}

    for suffix, against, (time_name, time_op, time_goal), (memory_name, memory_op, memory_goal) in (
            ("", 1, FIGURES[0], FIGURES[1]), ("_vs_one_control", 2, FIGURES[2], FIGURES[3]),
            ("_vs_content", 3, FIGURES[4], FIGURES[5])):
        time_ratios = [t[0] / t[against] for t in times]
        print(json.dumps(figure(time_name, time_ratios, time_op, time_goal, {
            "median_seconds": by_rival(),
            "round_seconds": [[round(t, 4) for t in row] for row in times]}, args.rounds)))
        peak_ratios = [m[0]["VmHWM"] / m[against]["VmHWM"] for m in memories]
        anon_ratios = [m[0]["RssAnon"] / m[against]["RssAnon"] for m in memories]
        print(json.dumps(figure(memory_name, peak_ratios, memory_op, memory_goal, {
            "median_peak_resident_bytes": by_rival("VmHWM"),
            "median_resident_bytes": by_rival("VmRSS"),
            "private_resident_ratio": statistics.median(anon_ratios),
            "median_private_resident_bytes": by_rival("RssAnon"),
        }, args.rounds)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
