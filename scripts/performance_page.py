#!/usr/bin/env python3
"""Writes docs/performance.md from the runs scripts/bench.sh has just made.

  performance_page.py TEMPLATE OUTPUT MACHINE LIBRARY RUN.tsv...

TEMPLATE is the page's prose (bench/performance.md.in); every figure comes from the
runs, each RUN.tsv the rows one run of every benchmark wrote (bench/support/RatioTable.h,
bench/results.py). In the template:
  {{machine}}, {{library}}   the lines MACHINE and LIBRARY
  {{date}}                   the time of writing, UTC
  {{runs}}                   how many runs there were
  {{results PROGRAM}}        the table of PROGRAM's rows: for a ratio, the figure and its
                             floor (medians of the runs' own medians) and the ratio as
                             the median of the runs with their lowest and highest, and
                             whether its target was met in each run; for a limit, the
                             worst repetition of each run against the limit
A program whose table the template does not place gets one at the end, so that nothing
measured is left out. Exit status 0, or 1 with a line on standard error for an unknown
placeholder, a malformed row or no rows at all."""
import datetime
import os
import re
import statistics
import sys

PLACEHOLDER = re.compile(r"\{\{([a-z]+)(?: ([^}]+))?\}\}")


class PageError(Exception):
    pass


def read_runs(paths):
    """{program: {row key: [values of each run]}}, programs and rows in first-seen order."""
    programs = {}
    for path in paths:
        with open(path) as run:
            for number, line in enumerate(run, 1):
                fields = line.rstrip("\n").split("\t")
                if len(fields) != 9 or fields[0] not in ("ratio", "limit"):
                    raise PageError(f"{path}:{number}: not a row of results: {line.strip()!r}")
                kind, program, figure, floor, measure = fields[:5]
                try:
                    values = [float(v) if v != "-" else None for v in fields[5:]]
                except ValueError:
                    raise PageError(f"{path}:{number}: a value is not a number") from None
                rows = programs.setdefault(program, {})
                rows.setdefault((kind, figure, floor, measure), []).append(values)
    return programs


def number(value):
    """Three significant digits, no exponent for the sizes benchmarks give."""
    if value is None:
        return "-"
    magnitude = abs(value)
    if magnitude >= 100:
        return f"{value:,.0f}"
    if magnitude >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}" if magnitude >= 0.1 or magnitude == 0 else f"{value:.3g}"


def spread(values, suffix=""):
    middle = statistics.median(values)
    if len(values) == 1:
        return f"{number(middle)}{suffix}"
    return f"{number(middle)}{suffix} ({number(min(values))}-{number(max(values))})"


def verdict(values, target, runs, suffix=""):
    if not target:
        return "-"
    met = sum(1 for value in values if value <= target)
    return f"{number(target)}{suffix}: met in {met} of {runs}"


def table(program, rows, runs):
    ratios = [(key, v) for key, v in rows.items() if key[0] == "ratio"]
    limits = [(key, v) for key, v in rows.items() if key[0] == "limit"]
    lines = []
    if ratios:
        lines += ["| figure | floor | measure | figure's median | floor's median "
                  f"| ratio, median of {runs} runs (lowest-highest) | target |",
                  "|---|---|---|---|---|---|---|"]
        for (_, figure, floor, measure), values in ratios:
            figures = [v[0] for v in values]
            floors = [v[1] for v in values]
            quotients = [v[2] for v in values]
            shortfall = "" if len(values) == runs else f" ({len(values)} runs)"
            lines.append(f"| {figure} | {floor} | {measure} | {number(statistics.median(figures))} "
                         f"| {number(statistics.median(floors))} | {spread(quotients, 'x')}{shortfall} "
                         f"| {verdict(quotients, values[0][3], len(values), 'x')} |")
    if limits:
        if lines:
            lines.append("")
        lines += [f"| figure | measure | worst repetition, median of {runs} runs (lowest-highest) "
                  "| limit |", "|---|---|---|---|"]
        for (_, figure, _, measure), values in limits:
            worsts = [v[0] for v in values]
            lines.append(f"| {figure} | {measure} | {spread(worsts)} "
                         f"| {verdict(worsts, values[0][3], len(values))} |")
    if not lines:
        return f"(`{program}` gave no rows)"
    return "\n".join(lines)


def render(template, programs, runs, facts):
    placed = set()

    def substitute(match):
        name, argument = match.group(1), match.group(2)
        if name == "results" and argument:
            placed.add(argument)
            if argument not in programs:
                return f"(`{argument}` gave no rows in these runs: it failed or was filtered out)"
            return table(argument, programs[argument], runs)
        if name in facts and not argument:
            return facts[name]
        raise PageError(f"unknown placeholder {match.group(0)}")

    page = PLACEHOLDER.sub(substitute, template)
    rest = [program for program in programs if program not in placed]
    if rest:
        page = page.rstrip("\n") + "\n\n## Other programs\n"
        for program in rest:
            page += f"\n`{program}`:\n\n{table(program, programs[program], runs)}\n"
    return page


def main(argv):
    if len(argv) < 6:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 1
    template_path, output, machine, library, *paths = argv[1:]
    try:
        programs = read_runs(paths)
        if not programs:
            raise PageError("the runs gave no rows")
        with open(template_path) as template:
            facts = {"machine": machine, "library": library, "runs": str(len(paths)),
                     "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")}
            page = render(template.read(), programs, len(paths), facts)
    except (OSError, PageError) as error:
        print(f"performance_page: {error}", file=sys.stderr)
        return 1
    # Written beside the page and renamed over it: a page half written is never left.
    temporary = f"{output}.{os.getpid()}.tmp"
    with open(temporary, "x") as out:
        out.write(page)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
