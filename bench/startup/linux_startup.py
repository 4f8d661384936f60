#!/usr/bin/env python3
"""Start-up of the Linux program against a bare WebKitGTK window loading the
same login page: from the process start to the first request for the page
reaching the demo portal, and the peak, over that start and the page's load,
of the proportional set size summed over each one's process tree (the UI
process and WebKit's web and network processes).

    linux_startup.py --portal PORTAL_PY --port PORT --path PATH
                     --program EXE --baseline BARE_WINDOW --url URL
                     [--rounds N] [--timeout SECONDS] [--settle SECONDS]

The portal runs in this process (startup_timing.py's), so the request's
moment and the start share one clock. Each run starts with an empty profile
(HOME of its own), so neither side finds the other's cache. Rounds rotate
which program starts first. Prints linux_startup and linux_peak_memory as
JSON lines, each the median of the per-round ratios, program to baseline.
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
import time

FIGURES = (("linux_startup", "<=", 1.10), ("linux_peak_memory", "<=", 1.10))


def timing_module():
    here = os.path.dirname(os.path.abspath(__file__))
    found = importlib.util.spec_from_file_location("startup_timing",
                                                   os.path.join(here, "startup_timing.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def tree_of(root):
    """The process and every descendant, by their parent links in /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    tree, pending = [], [root]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def pss_of(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass  # gone between the listing and the read
    return total


def one_run(command, watch, timeout, settle):
    """Seconds to the request, and the peak summed PSS until `settle`
    seconds after it."""
    watch.arm()
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CACHE_HOME=f"{home}/cache",
                   XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config")
        started = time.monotonic()
        process = subprocess.Popen(command, env=env, start_new_session=True,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        peak = 0
        try:
            deadline = started + timeout
            while True:
                peak = max(peak, pss_of(tree_of(process.pid)))
                if watch.seen_at is not None and time.monotonic() > watch.seen_at + settle:
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{command[0]}: no request within {timeout} s")
                time.sleep(0.05)
            return watch.seen_at - started, peak
        finally:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--portal", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--path", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--url", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--settle", type=float, default=3.0)
    args = parser.parse_args()

    timing = timing_module()
    portal = timing.load_portal(args.portal)
    watch = timing.Watch(args.path)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            server = timing.start_portal(portal, args.port, watch,
                                         os.path.join(scratch, "portal.log"))
        except OSError as error:
            reason = f"port {args.port} of the demo portal is taken ({error.strerror})"
            for name, op, goal in FIGURES:
                print(json.dumps({"name": name, "op": op, "goal": goal, "unmeasured": reason}))
            return 0
        rivals = [[args.program], [args.baseline, args.url]]
        try:
            # Untimed: the first start of each brings the libraries into the
            # page cache.
            for command in rivals:
                one_run(command, watch, args.timeout, args.settle)
            times = [[0.0, 0.0] for _ in range(args.rounds)]
            peaks = [[0, 0] for _ in range(args.rounds)]
            for r in range(args.rounds):
                for k in range(2):
                    i = (k + r) % 2
                    times[r][i], peaks[r][i] = one_run(rivals[i], watch, args.timeout,
                                                       args.settle)
        finally:
            server.shutdown()
            server.server_close()

    def median_of(rows, index):
        return statistics.median(row[index] for row in rows)

    print(json.dumps(timing.figure(FIGURES[0][0], [t[0] / t[1] for t in times], FIGURES[0][1],
                                   FIGURES[0][2], {
                                       "median_seconds": {"program": median_of(times, 0),
                                                          "baseline": median_of(times, 1)},
                                       "round_seconds": [[round(t, 4) for t in row]
                                                         for row in times]}, args.rounds)))
    print(json.dumps(timing.figure(FIGURES[1][0], [p[0] / p[1] for p in peaks], FIGURES[1][1],
                                   FIGURES[1][2], {
                                       "median_peak_pss_bytes": {"program": median_of(peaks, 0),
                                                                 "baseline": median_of(peaks, 1)}},
                                   args.rounds)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
