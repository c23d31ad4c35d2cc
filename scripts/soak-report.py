#!/usr/bin/env python3
"""Reads the game's state reports for scripts/soak.sh.

    soak-report.py value REPORT KEY   the value at KEY (dotted: autopilot.spent); lists and objects
                                      as JSON; nothing when the key is missing, null or unreadable
    soak-report.py finite REPORT      fails when the world's figures hold a NaN
    soak-report.py won REPORT         missions won over the whole run, every level load counted
    soak-report.py went-back OLD NEW  succeeds when the figure NEW is below OLD (miles driven going
                                      back); fails when it is not, or when either is not known
    soak-report.py lost OLD NEW       succeeds when a vehicle of the list OLD is missing from NEW;
                                      fails when none is, or when either list is not known

A value that is not known (a run that ended outside the game scene has no miles) is never taken
for a loss; the checks that have their values still run.
"""
import json
import math
import sys


def load(path):
    try:
        with open(path) as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def lookup(report, key):
    value = report
    for part in key.split("."):
        if not isinstance(value, dict) or part not in value:
            return None
        value = value[part]
    return value


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def vehicles(text):
    try:
        value = json.loads(text)
    except (TypeError, ValueError):
        return None
    return set(value) if isinstance(value, list) and all(isinstance(v, str) for v in value) else None


def value(path, key):
    found = lookup(load(path), key)
    if found is None:
        return ""
    if isinstance(found, bool):
        return "true" if found else "false"
    if isinstance(found, (list, dict)):
        return json.dumps(found)
    return str(found)


def finite(path):
    try:
        with open(path) as file:
            text = file.read()
    except OSError:
        return False
    if "NaN" in text:
        return False
    try:
        report = json.loads(text)
    except ValueError:
        return False
    if not isinstance(report, dict) or report.get("scene") != 1:
        return True
    position = report.get("position")
    if isinstance(position, list) and any(v is None for v in position):
        return False
    return not any(key in report and report[key] is None for key in ("speed_mph", "miles_total", "miles_session"))


def won(path):
    report = load(path)
    by_kind = lookup(report, "autopilot.won")
    if isinstance(by_kind, dict) and all(isinstance(v, int) for v in by_kind.values()):
        return str(sum(by_kind.values()))
    return value(path, "missions_won")


def main(args):
    if len(args) == 3 and args[0] == "value":
        print(value(args[1], args[2]))
        return 0
    if len(args) == 2 and args[0] == "finite":
        return 0 if finite(args[1]) else 1
    if len(args) == 2 and args[0] == "won":
        print(won(args[1]))
        return 0
    if len(args) == 3 and args[0] == "went-back":
        old, new = number(args[1]), number(args[2])
        return 0 if old is not None and new is not None and new < old - 1e-3 else 1
    if len(args) == 3 and args[0] == "lost":
        old, new = vehicles(args[1]), vehicles(args[2])
        return 0 if old is not None and new is not None and not old <= new else 1
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
