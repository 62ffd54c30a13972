#!/usr/bin/env python3
"""A benchmark stops what it started, whatever the outcome: first_paint_bench, whose
probe fails at once, ends with an error status and leaves no Xvfb behind.

usage: stops_what_it_started_test.py FIRST_PAINT_BENCH

This process becomes its children's subreaper, so a server the benchmark left running
comes to it as a child once the benchmark has ended."""
import ctypes
import os
import signal
import subprocess
import sys
import unittest

PR_SET_CHILD_SUBREAPER = 36
BENCH = sys.argv.pop(1) if len(sys.argv) > 1 else ""


def children():
    """(pid, name) of every process whose parent is this one."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name, rest = stat.split("(", 1)[1].rsplit(")", 1)
        if int(rest.split()[1]) == os.getpid():
            found.append((int(entry), name))
    return found


class FirstPaintBenchTest(unittest.TestCase):
    def test_a_failing_probe_ends_the_run_with_an_error_and_stops_its_xvfb(self):
        self.assertTrue(os.access(BENCH, os.X_OK), f"no benchmark at {BENCH!r}")
        libc = ctypes.CDLL(None, use_errno=True)
        self.assertEqual(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0)
        environment = dict(os.environ, OZBENCH_FIRST_PAINT_PROBE="/bin/false")
        run = subprocess.run([BENCH, "--benchmark_repetitions=2"], env=environment,
                             capture_output=True, text=True, timeout=120)
        left = children()
        for pid, _ in left:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        self.assertEqual(left, [], "the benchmark left these running")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("/bin/false failed", run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
