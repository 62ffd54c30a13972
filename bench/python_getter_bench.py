#!/usr/bin/env python3
"""A reading through the Python package against the raw ctypes call of the same export,
in the same run: `hand.x` against `library.OZ_GetX(0)`, `hand.buttons` against the raw
OZ_GetButtons with its twelve outputs, and an empty lambda for the cost of the call
itself. The median of 9 repetitions of 200000 calls each, each less the empty call.
With $OZBENCH_RESULTS set, the rows also go to that file (bench/results.py). Needs a
driver's block:
OZMIRA_BUILD_DIR=build build/tools/driver/ozmira-driver --background first.
usage: python_getter_bench.py (with the package on PYTHONPATH or installed)"""
import ctypes
import statistics
import sys
import timeit

import ozmira
import results

CALLS = 200_000


def median_ns(call) -> float:
    return statistics.median(timeit.repeat(call, number=CALLS, repeat=9)) / CALLS * 1e9


def main() -> int:
    try:
        device = ozmira.Device()
    except ozmira.ConnectError as error:
        print(f"python_getter_bench: {error}; start ozmira-driver first", file=sys.stderr)
        return 1
    hand = device.user(0)
    library = device.library
    get_x = library.OZ_GetX
    get_buttons = library.OZ_GetButtons
    flags = [ctypes.c_ubyte() for _ in range(12)]
    pointers = [ctypes.byref(flag) for flag in flags]

    def raw_buttons() -> None:
        get_buttons(*pointers, 0)

    floor = median_ns(lambda: None)
    rows = [
        ("hand.x", median_ns(lambda: hand.x), "OZ_GetX(0) through ctypes", median_ns(lambda: get_x(0)), 3.0),
        ("hand.buttons", median_ns(lambda: hand.buttons), "OZ_GetButtons, 12 outputs, ctypes",
         median_ns(raw_buttons), 3.0),
    ]
    print(f"{'figure':<16} {'ns':>8}  {'floor':<36} {'ns':>8} {'ratio':>7}  target")
    for figure, figure_ns, floor_name, floor_ns, target in rows:
        ratio = (figure_ns - floor) / (floor_ns - floor)
        verdict = "met" if ratio <= target else "MISSED"
        print(f"{figure:<16} {figure_ns:8.0f}  {floor_name:<36} {floor_ns:8.0f} {ratio:6.2f}x  "
              f"{target:.0f}x {verdict}")
        results.ratio("python_getter_bench.py", figure, floor_name, "ns less an empty call",
                      figure_ns - floor, floor_ns - floor, target)
    print(f"(each less the {floor:.0f} ns of calling an empty lambda)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
