#!/usr/bin/env python3
"""The CPU that waiting for the driver's events costs in Python, against the floor of
`ozmira events` (C++, on ozmira::UpdateWatch) in the same run: a private driver at 60
updates a second playing its default animation, both readers watching it side by side
for SECONDS (default 60), each printing its JSON lines to /dev/null; each one's user and
system time from wait4 when it ends. The reader's events are also counted, so that both
are seen to have followed the same stream.
usage: python_events_cpu.py BUILD-DIR [SECONDS] (the package on PYTHONPATH or installed)"""
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TARGET = 2.0
# The package's reader: its events as JSON lines, for as long as it is let run.
# The CPU of the iteration alone is written to the file it is given; the interpreter's
# start and imports (about 0.1 s) are the rest of the process's.
READER = """
import pathlib, sys, time, ozmira
device = ozmira.Device()
start, cpu = time.monotonic(), time.process_time()
for event in device.events(timeout=float(sys.argv[1])):
    print(event.json(start))
pathlib.Path(sys.argv[2]).write_text(str(time.process_time() - cpu))
"""


def cpu_seconds(process: subprocess.Popen) -> float:
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"python_events_cpu: {process.args[0]} exited {process.returncode}")
    return usage.ru_utime + usage.ru_stime


def main(arguments: list) -> int:
    if not 1 <= len(arguments) <= 2:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    build = Path(arguments[0])
    seconds = float(arguments[1]) if len(arguments) > 1 else 60.0
    with tempfile.TemporaryDirectory() as folder:
        environment = dict(
            os.environ,
            OZMIRA_NAMESPACE=f"ozcpu{os.getpid()}_",
            OZMIRA_PROFILE_DIR=folder,
            OZMIRA_BUILD_DIR=str(build),
        )
        environment.pop("DISPLAY", None)
        driver = subprocess.run(
            [str(build / "tools/driver/ozmira-driver"), "--rate", "60", "--no-profile", "--background"],
            env=environment,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            check=True,
        )
        try:
            outputs = {name: Path(folder) / f"{name}.out" for name in ("tool", "python")}
            with outputs["tool"].open("w") as tool_out, outputs["python"].open("w") as python_out:
                tool = subprocess.Popen(
                    [str(build / "tools/cli/ozmira"), "events", "--json", "--seconds", str(seconds)],
                    env=environment,
                    stdout=tool_out,
                )
                iteration = Path(folder) / "iteration.cpu"
                python = subprocess.Popen(
                    [sys.executable, "-c", READER, str(seconds), str(iteration)],
                    env=environment,
                    stdout=python_out,
                )
                tool_cpu, python_cpu = cpu_seconds(tool), cpu_seconds(python)
                events_cpu = float(iteration.read_text())
            lines = {name: len(path.read_text().splitlines()) for name, path in outputs.items()}
        finally:
            os.kill(int(driver.stdout.split()[0]), signal.SIGTERM)
            time.sleep(0.2)
    ratio = events_cpu / tool_cpu
    print(f"{seconds:.0f} s at 60 Hz, the driver's default animation")
    print(f"ozmira events (floor), whole process: {tool_cpu * 1000:.0f} ms CPU, {lines['tool']} events")
    print(f"Python events(), its iteration:      {events_cpu * 1000:.0f} ms CPU, {lines['python']} events")
    print(f"Python, whole process:                {python_cpu * 1000:.0f} ms CPU")
    print(f"ratio {ratio:.2f}x (target {TARGET:.0f}x: {'met' if ratio <= TARGET else 'missed'})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
