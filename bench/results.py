"""The Python benchmarks' rows in the results file that scripts/bench.sh writes its page
from: one line of tab-separated fields per row, as bench/support/RatioTable.h writes
them for the C++ programs, appended to the file $OZBENCH_RESULTS names (nothing without
it)."""
import os


def ratio(program, figure, floor, measure, figure_value, floor_value, target=0.0):
    """A figure against its floor in the same run; target 0 when there is none."""
    quotient = figure_value / floor_value if floor_value else 0.0
    _append(["ratio", program, figure, floor, measure, f"{figure_value:.6g}", f"{floor_value:.6g}",
             f"{quotient:.6g}", f"{target:g}"])


def _append(fields):
    path = os.environ.get("OZBENCH_RESULTS")
    if not path:
        return
    with open(path, "a") as results:
        results.write("\t".join(fields) + "\n")
