#!/usr/bin/env python3
"""The benchmark table's verdicts: a goal is judged only on a quiet machine."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("report", os.path.join(HERE, "..", "report.py"))
report = importlib.util.module_from_spec(found)
found.loader.exec_module(report)


def figure(value, q1, q3, load_start, load_end, cores=2, goal=1.10):
    return {"name": "f", "value": value, "unit": "x", "op": "<=", "goal": goal,
            "spread": {"q1": q1, "q3": q3, "min": q1, "max": q3},
            "load": {"start": load_start, "end": load_end}, "cores": cores}


class Verdicts(unittest.TestCase):
    def test_table(self):
        # Half of two cores is a load of 1.0; a fifth of a median of 1.00 is 0.20.
        cases = [
            ("quiet and tight, under the goal", figure(1.00, 0.95, 1.05, 0.4, 0.6), "met"),
            ("quiet and tight, over the goal", figure(1.30, 1.25, 1.35, 0.4, 0.6), "missed"),
            ("busy at the start", figure(1.00, 0.95, 1.05, 1.2, 0.6), "unstable"),
            ("busy at the end", figure(1.30, 1.25, 1.35, 0.4, 1.01), "unstable"),
            ("load exactly half the cores", figure(1.00, 0.95, 1.05, 1.0, 1.0), "met"),
            ("four cores take a load of 1.9", figure(1.00, 0.95, 1.05, 1.9, 1.9, cores=4), "met"),
            ("quartiles wider than a fifth", figure(1.00, 0.85, 1.06, 0.1, 0.1), "unstable"),
            ("quartiles a fifth apart", figure(1.00, 0.90, 1.10, 0.1, 0.1), "met"),
        ]
        for name, given, expected in cases:
            with self.subTest(name):
                status, line = report.judge(given)
                self.assertEqual(status, expected)
                self.assertTrue(line.endswith(" " + expected))

    def test_a_figure_without_a_goal_is_reported_however_busy(self):
        busy = figure(9.0, 1.0, 20.0, 5.0, 5.0)
        busy["op"], busy["goal"] = "", None
        self.assertEqual(report.judge(busy)[0], "report")


if __name__ == "__main__":
    unittest.main()
