"""The Python example, run as a user runs it, against the test's driver."""
from __future__ import annotations

import re
import subprocess
import sys

import pytest
from support import REPOSITORY, Driver

EXAMPLE = REPOSITORY / "examples" / "position.py"
LINE = re.compile(r"user [0-3]: x -?\d+\.\d y -?\d+\.\d buttons: (none|[a-z0-9 ]+)")

pytestmark = pytest.mark.skipif(not EXAMPLE.exists(), reason="needs the source tree")


def run_example(*arguments: str) -> subprocess.CompletedProcess:
    return subprocess.run(
        [sys.executable, str(EXAMPLE), *arguments], capture_output=True, text=True, timeout=30
    )


def test_it_prints_the_current_handset_and_exits(driver: Driver) -> None:
    driver.start()
    done = run_example("1")
    lines = done.stdout.splitlines()
    assert done.returncode == 0, done.stderr
    assert len(lines) == 5 and all(LINE.fullmatch(line) for line in lines), lines


def test_without_a_driver_it_says_so() -> None:
    done = run_example("1")
    assert done.returncode == 1
    assert "start ozmira-driver first" in done.stderr and done.stdout == ""


@pytest.mark.parametrize("arguments", [("0",), ("3601",), ("x",), ("1", "2"), ("-1",)])
def test_a_wrong_argument_gets_its_usage(arguments: tuple[str, ...]) -> None:
    done = run_example(*arguments)
    assert done.returncode == 2 and done.stderr.startswith("usage: position.py")
