#!/usr/bin/env python3
"""Prints the benchmark table from the figures' JSON lines and writes them,
with their spread and run counts, to a JSON file.

    report.py --out results.json [--quick] FIGURE_OUTPUT...

Each input line is one figure: name, value, unit, op and goal (op empty and
goal null for a figure reported without a goal), or name, op, goal and
"unmeasured" (the reason) for one that this machine cannot measure. Each
printed line reads

    NAME VALUE UNIT goal OP GOAL met|missed|unstable|report|unmeasured

A goal is judged on the value as printed, the precision the goal is given in,
and only on a quiet machine: a figure whose run began or ended with the load
average above half the cores ("load" and "cores", stamped by scripts/bench.sh),
or whose quartiles lie further apart than a fifth of its median, is unstable
rather than met or missed.
"""
import argparse
import datetime
import json
import operator
import sys

OPS = {"<=": operator.le, "<": operator.lt, ">=": operator.ge, ">": operator.gt}


def printed_value(value, unit):
    if unit == "x":
        return "%.2f" % value
    return "%d" % round(value)


MAX_LOAD_PER_CORE = 0.5
MAX_QUARTILE_SPREAD = 0.20


def unstable(figure):
    load = figure.get("load")
    cores = figure.get("cores")
    if load and cores and max(load["start"], load["end"]) > MAX_LOAD_PER_CORE * cores:
        return True
    spread = figure.get("spread")
    value = figure.get("value")
    # The tolerance keeps a spread of exactly a fifth, as decimals give it, stable.
    return bool(spread and value and
                spread["q3"] - spread["q1"] > MAX_QUARTILE_SPREAD * abs(value) + 1e-9)


def judge(figure):
    op = figure.get("op") or ""
    goal = figure.get("goal")
    goal_text = "-" if goal is None else printed_value(goal, figure.get("unit", "x"))
    if "unmeasured" in figure:
        status, value_text, unit = "unmeasured", "-", "-"
    else:
        unit = figure["unit"]
        value_text = printed_value(figure["value"], unit)
        if not op or goal is None:
            status = "report"
        elif unstable(figure):
            status = "unstable"
        else:
            status = "met" if OPS[op](float(value_text), float(goal_text)) else "missed"
    line = "%s %s %s goal %s %s %s" % (figure["name"], value_text, unit, op or "-", goal_text,
                                       status)
    return status, line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("inputs", nargs="*")
    args = parser.parse_args()
    figures = []
    for path in args.inputs:
        with open(path, encoding="utf-8") as f:
            for text in f:
                if text.strip():
                    figures.append(json.loads(text))
    for figure in figures:
        figure["status"], figure["line"] = judge(figure)
        print(figure["line"])
    # The spread of the timed figures, beside the table rather than in it.
    for figure in figures:
        spread = figure.get("spread")
        if spread:
            print("%s: median of %d rounds; quartiles %.2f to %.2f, range %.2f to %.2f" %
                  (figure["name"], figure["rounds"], spread["q1"], spread["q3"], spread["min"],
                   spread["max"]), file=sys.stderr)
    for figure in figures:
        load = figure.get("load")
        if load:
            print("%s: load average %.2f at the start, %.2f at the end, %d cores" %
                  (figure["name"], load["start"], load["end"], figure.get("cores", 0)),
                  file=sys.stderr)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump({
            "generated": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
            "quick": args.quick,
            "figures": figures,
        }, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
