#!/usr/bin/env python3
"""Adds the load average at a figure's start and end, and the machine's core
count, to each figure line read from stdin, written to stdout.

    stamp_load.py LOAD_AT_START LOAD_AT_END CORES < FIGURES > STAMPED
"""
import json
import sys


def main():
    start, end, cores = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
    for text in sys.stdin:
        if not text.strip():
            continue
        figure = json.loads(text)
        figure.setdefault("load", {"start": start, "end": end})
        figure.setdefault("cores", cores)
        print(json.dumps(figure, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
