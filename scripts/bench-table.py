#!/usr/bin/env python3
"""Gathers the figures of one benchmark run into one table.

Usage: bench-table.py BUILD_DIR

Reads what every benchmark wrote into BUILD_DIR/bench-raw/ (see bench/BenchReport.h) and how
ctest saw each of them end (its log, BUILD_DIR/bench-ctest.log), prints the table and writes it
to BUILD_DIR/bench-results.tsv with the columns figure, ours, baseline, ratio, target.

For a ratio figure, `ratio` is ours divided by the baseline and `target` the highest ratio we
accept. For a figure with a budget of its own (milliseconds, megabytes) `ratio` holds our
measured value and `target` the budget. A check holds "ok" or "wrong" in `ours`. A figure
that was not measured says why in `ours` (failed, timed out, crashed, not run, not reported,
not reached); one that did not finish shows the time waited, after ">".
"""

import math
import os
import re
import subprocess
import sys

COLUMNS = ["figure", "ours", "baseline", "ratio", "target"]


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else None


def shown(value):
    if value is None:
        return "-"
    size = abs(value)
    if size >= 100:
        return "%.0f" % value
    if size >= 10:
        return "%.1f" % value
    if size >= 1:
        return "%.2f" % value
    return "%.3f" % value


def target_text(text):
    value = number(text)
    return "-" if value is None else ("%g" % value)


def program_states(build):
    """Each benchmark, in ctest's order, with how it ended: from ctest's list of them and the
    log of the run (BUILD_DIR/bench-ctest.log); one the run never started is "not run". Without
    a log, how they ended is unknown (None)."""
    states = {}
    path = os.path.join(build, "bench-ctest.log")
    ran = os.path.exists(path)
    listing = subprocess.run(["ctest", "-N", "-L", "bench"], cwd=build, capture_output=True, text=True)
    for match in re.finditer(r"Test\s+#\d+: (\S+)", listing.stdout):
        states[match.group(1)] = "not run" if ran else None
    if ran:
        with open(path, encoding="utf-8", errors="replace") as log:
            for match in re.finditer(r"Test\s+#\d+: (\S+) \.*\s*(?:\*\*\*)?(.+?)\s+[\d.]+ sec", log.read()):
                name, result = match.group(1), match.group(2).strip()
                if result == "Passed":
                    states[name] = "passed"
                elif result.startswith("Timeout"):
                    states[name] = "timed out"
                elif result.startswith("Exception"):
                    states[name] = "crashed (%s)" % result.split(":", 1)[-1].strip()
                elif result.startswith("Not Run"):
                    states[name] = "not run"
                else:
                    states[name] = "failed"
    return states


def read_program(path):
    """The figures one benchmark named, in order, with what it reported for each."""
    figures = {}
    order = []
    ended = False
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 9 or fields[0] != "@bench":
                continue
            kind, name, ours, baseline, ratio, target, note = fields[2:9]
            if kind == "end":
                ended = True
                continue
            if name not in figures:
                figures[name] = {"kind": "ratio", "target": "", "result": None}
                order.append(name)
            figure = figures[name]
            if kind == "expect":
                figure["kind"] = ratio
                figure["target"] = target
            elif kind in ("figure", "beyond", "check", "failed", "unreached"):
                figure["result"] = (kind, ours, baseline, ratio, note)
                if target:
                    figure["target"] = target
    return [(name, figures[name]) for name in order], ended


def rows_of(program, figures, ended, state):
    rows = []
    notes = []
    for name, figure in figures:
        target = target_text(figure["target"]) if figure["kind"] != "check" else "ok"
        result = figure["result"]
        verdict = ""
        if result is None:
            why = state if state not in (None, "passed") else ("not reported" if ended else "stopped")
            rows.append([name, why, "-", "-", target])
            notes.append("%s: %s (%s)" % (name, why, program))
            verdict = "NOT MEASURED"
        elif result[0] == "failed":
            rows.append([name, "failed", "-", "-", target])
            notes.append("%s: failed: %s" % (name, result[4]))
            verdict = "FAILED"
        elif result[0] == "unreached":
            rows.append([name, "not reached", "-", "-", target])
            notes.append("%s: not reached: %s" % (name, result[4]))
            verdict = "NOT MEASURED"
        elif result[0] == "beyond":
            ours, baseline, ratio = number(result[1]), number(result[2]), number(result[3])
            ratio_text = ("%.2f" % ratio if figure["kind"] == "ratio" else shown(ratio)) if ratio is not None else "-"
            rows.append([name, ">" + shown(ours), shown(baseline), ">" + ratio_text, target])
            notes.append("%s: did not finish; ours is the time waited" % name)
            verdict = "missed" if number(figure["target"]) is not None else "UNFINISHED"
        elif result[0] == "check":
            rows.append([name, result[1], "-", "-", target])
            if result[1] != "ok":
                verdict = "WRONG"
                notes.append("%s: %s" % (name, result[4]))
        else:
            ours, baseline, ratio = number(result[1]), number(result[2]), number(result[3])
            ratio_text = ("%.2f" % ratio if figure["kind"] == "ratio" else shown(ratio)) if ratio is not None else "-"
            rows.append([name, shown(ours), shown(baseline), ratio_text, target])
            limit = number(figure["target"])
            if limit is not None and ratio is not None:
                verdict = "ok" if ratio <= limit else "missed"
        rows[-1].append(verdict)
    return rows, notes


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    raw = os.path.join(build, "bench-raw")
    states = program_states(build)
    files = {}
    if os.path.isdir(raw):
        for entry in sorted(os.listdir(raw)):
            if entry.endswith(".tsv"):
                files[entry[:-4]] = os.path.join(raw, entry)
    programs = list(states) + [name for name in files if name not in states]

    rows = []
    notes = []
    for program in programs:
        state = states.get(program)
        # What a benchmark the run never started left in the folder is from an earlier run.
        fresh = program in files and state != "not run"
        figures, ended = read_program(files[program]) if fresh else ([], False)
        if not figures:
            why = state if state not in (None, "passed") else "reported nothing"
            rows.append([program, why, "-", "-", "-", "NOT MEASURED"])
            notes.append("%s: %s" % (program, why))
            continue
        program_rows, program_notes = rows_of(program, figures, ended, state)
        rows += program_rows
        notes += program_notes
        if state not in (None, "passed"):
            notes.append("%s: the program %s" % (program, state))

    with open(os.path.join(build, "bench-results.tsv"), "w", encoding="utf-8") as out:
        out.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            out.write("\t".join(row[:5]) + "\n")

    header = COLUMNS + [""]
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    def line(row):
        cells = [str(row[0]).ljust(widths[0])] + [str(cell).rjust(widths[i]) for i, cell in enumerate(row[1:5], 1)]
        return "  ".join(cells + [str(row[5])]).rstrip()
    print()
    print(line(header))
    print("  ".join("-" * width for width in widths[:5]))
    for row in rows:
        print(line(row))
    if notes:
        print()
        for note in notes:
            print("  " + note)
    print()
    print("Ratio figures: ratio = ours / baseline, target = the highest ratio accepted. Budget figures "
          "(latencies, refresh, undo history): ratio = our measured value, target = the budget.")
    print("Written to %s" % os.path.join(build, "bench-results.tsv"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
