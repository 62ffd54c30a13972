"""Helpers of the tests: the driver as a process, and bounded waits on the block.

OZMIRA_DRIVER and OZMIRA_CLI name the driver and the command-line tool (default: the
source tree's build)."""
from __future__ import annotations

import os
import subprocess
import time
from pathlib import Path
from typing import Callable, Optional

import pytest

from ozmira.block import current_block

REPOSITORY = Path(__file__).resolve().parents[2]
DRIVER = Path(
    os.environ.get("OZMIRA_DRIVER", REPOSITORY / "build" / "tools" / "driver" / "ozmira-driver")
)
CLI = Path(os.environ.get("OZMIRA_CLI", REPOSITORY / "build" / "tools" / "cli" / "ozmira"))
START_SECONDS = 5.0
STOP_SECONDS = 5.0


class Driver:
    """One ozmira-driver process, started and stopped by the test."""

    def __init__(self, log: Path) -> None:
        self.log = log
        self.process: Optional[subprocess.Popen] = None

    def start(self, *arguments: str) -> None:
        # A killed driver's block stays behind until the new driver replaces it.
        before = current_block()
        with self.log.open("a") as log:
            self.process = subprocess.Popen([str(DRIVER), *arguments], stderr=log)
        deadline = time.monotonic() + START_SECONDS
        while current_block() in (None, before):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                pytest.fail(f"ozmira-driver did not publish its block: {self.log.read_text()}")
            time.sleep(0.01)

    def kill(self) -> None:
        """Ends the driver as a crash would (SIGKILL): its block stays behind."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(STOP_SECONDS)
        self.process = None

    def stop(self) -> None:
        # Imported when a test runs: pytest loads the plugin module itself first, so that
        # it can rewrite the module's asserts.
        from ozmira.testing import stop_driver

        stop_driver(self.process)
        self.process = None

    def wait_for_log(self, text: str, seconds: float = 2.0) -> str:
        """The driver's log once it holds ``text``; fails after ``seconds``."""
        deadline = time.monotonic() + seconds
        while text not in self.log.read_text():
            if time.monotonic() > deadline:
                pytest.fail(f"the driver never logged {text!r}: {self.log.read_text()}")
            time.sleep(0.01)
        return self.log.read_text()


def wait_until(condition: Callable[[], bool], seconds: float = 2.0) -> None:
    """Waits for the driver's next updates to make ``condition`` true; fails after
    ``seconds``."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            pytest.fail("the driver's block never reached the state the test waits for")
        time.sleep(0.005)


class Xvfb:
    """A private X display of the test's own, so that a window or message box the
    library might open would be a real one, which waits for someone to answer it."""

    def __init__(self) -> None:
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "640x480x24"],
            pass_fds=(write,),
            stderr=subprocess.DEVNULL,
        )
        os.close(write)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.stop()
            pytest.fail("Xvfb did not start")
        self.display = f":{number}"

    def stop(self) -> None:
        self.process.terminate()
        self.process.wait(STOP_SECONDS)
