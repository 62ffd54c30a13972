"""A pytest plugin for testing an application's button handling without a device or
root: each test gets a private ozmira-driver (its own namespace and profile folder, no
display) that it can start with a scenario or a recording, kill, and start again, and a
Device connected to it. Enable it in a conftest.py:

    pytest_plugins = ["ozmira.testing"]

    def test_centre_press(ozmira_driver):
        device = ozmira_driver.start(scenario="0 user 0\\n0.3 press 0 centre\\n")
        kinds = [event.kind for event in device.events(timeout=1)]
        assert ozmira.EventKind.PRESS in kinds

The scenario's time (or the animation's, or the replay's) begins when start() connects,
however long the driver took to start, and a test can drive the device itself while it
runs: press() and release() a button, move() a handset, change its signal(), make it
the current one (use()), and pause(), resume() or step() the scenario. Each returns once
the driver has carried it out (docs/driver.md, "Driving the device from a test").

The driver is $OZMIRA_DRIVER, else ozmira-driver beside $OZMIRA_BUILD_DIR's tools, else
ozmira-driver on PATH."""
from __future__ import annotations

import os
import re
import shutil
import subprocess
import time
from pathlib import Path
from typing import Iterator, Optional

import pytest

from .block import current_block
from .device import Device

START_SECONDS = 5.0
STOP_SECONDS = 5.0
# How long a command may take the driver: a few of its updates, on any machine.
COMMAND_SECONDS = 5.0


def driver_program() -> str:
    """The ozmira-driver the plugin runs."""
    explicit = os.environ.get("OZMIRA_DRIVER")
    if explicit:
        return explicit
    build = os.environ.get("OZMIRA_BUILD_DIR")
    if build and (Path(build) / "tools" / "driver" / "ozmira-driver").exists():
        return str(Path(build) / "tools" / "driver" / "ozmira-driver")
    found = shutil.which("ozmira-driver")
    if not found:
        raise FileNotFoundError("no ozmira-driver: set OZMIRA_DRIVER or put it on PATH")
    return found


def stop_driver(process: Optional[subprocess.Popen[bytes]]) -> None:
    """Ends a running driver in good order (SIGTERM, so that its block goes), and kills it
    when it has not ended within STOP_SECONDS."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(STOP_SECONDS)


class TestDriver:
    """A private driver for one test; the environment variables that name its block and
    profile folder are the test's own while it runs."""

    __test__ = False  # not a test class, for pytest

    def __init__(self, folder: Path) -> None:
        self.folder = folder
        self.log = folder / "driver.log"
        self.control = folder / "control"
        self.process: Optional[subprocess.Popen[bytes]] = None
        self._log_start = 0  # where this driver's lines begin in the log
        self._commands = 0  # sent to this driver

    def start(
        self, scenario: Optional[str] = None, recording: Optional[Path] = None, *options: str
    ) -> Device:
        """Starts the driver (the scenario's text, a recording file, or the default
        animation) and returns a Device connected to it, once its block is there."""
        arguments = [driver_program(), "--no-profile", "--start-on-connect"]
        arguments += ["--control", str(self.control), *options]
        if scenario is not None:
            path = self.folder / "scenario.txt"
            path.write_text(scenario)
            arguments += ["--scenario", str(path)]
        elif recording is not None:
            arguments += ["--replay", str(recording)]
        # A killed driver's block stays behind until the new driver replaces it, and so
        # does its channel, which a driver never takes over.
        before = current_block()
        if self.control.is_fifo():
            self.control.unlink()
        self._log_start = self.log.stat().st_size if self.log.exists() else 0
        self._commands = 0
        with self.log.open("a") as log:
            self.process = subprocess.Popen(arguments, stderr=log)
        deadline = time.monotonic() + START_SECONDS
        while current_block() in (None, before):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"ozmira-driver did not start: {self.log.read_text()}")
            time.sleep(0.01)
        return Device()

    def command(self, line: str) -> None:
        """Sends the driver one control command (docs/driver.md) and returns once it has
        carried it out; ValueError with the driver's reason when it refused it."""
        if "\n" in line or "\r" in line:
            raise ValueError("a command is one line")
        if not self.process or self.process.poll() is not None:
            raise RuntimeError("ozmira-driver is not running")
        fd = os.open(self.control, os.O_WRONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
        try:
            os.write(fd, (line + "\n").encode())
        finally:
            os.close(fd)
        self._commands += 1
        said = re.compile(rf"^ozmira-driver: control {self._commands}( refused)?: (.*)$", re.M)
        deadline = time.monotonic() + COMMAND_SECONDS
        while True:
            with self.log.open("rb") as log:
                log.seek(self._log_start)
                found = said.search(log.read().decode(errors="replace"))
            if found:
                if found.group(1):
                    raise ValueError(found.group(2))
                return
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"ozmira-driver did not take '{line}': {self.log.read_text()}")
            time.sleep(0.005)

    def press(self, user: int, button: str) -> None:
        """Holds the button of handset ``user`` down (a name of ozmira.buttons, or a bit
        number 0 to 15) until release()."""
        self.command(f"press {user} {button}")

    def release(self, user: int, button: str) -> None:
        """Lets the button go."""
        self.command(f"release {user} {button}")

    def move(self, user: int, raw_x: float, raw_y: float) -> None:
        """Puts the handset at this raw camera position (the pointer follows through the
        mapping in force)."""
        self.command(f"raw {user} {raw_x!r} {raw_y!r}")

    def signal(self, user: int, power1: int, power2: int) -> None:
        """Gives the handset these two signal levels (0 and 0: out of view)."""
        self.command(f"power {user} {int(power1)} {int(power2)}")

    def use(self, user: int) -> None:
        """Makes the handset the current one."""
        self.command(f"user {user}")

    def pause(self) -> None:
        """Holds the scenario's time still (the driver goes on updating)."""
        self.command("pause")

    def resume(self) -> None:
        """Lets the scenario's time run again."""
        self.command("resume")

    def step(self, seconds: float) -> None:
        """Moves the scenario's time on by ``seconds``, paused or not."""
        self.command(f"step {seconds!r}")

    def kill(self) -> None:
        """Ends the driver as a crash would (SIGKILL): its block stays behind, still."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(STOP_SECONDS)
        self.process = None

    def stop(self) -> None:
        """Ends the driver in good order: its block goes."""
        stop_driver(self.process)
        self.process = None


@pytest.fixture
def ozmira_driver(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[TestDriver]:
    """A private driver, not yet started; stopped and its block removed after the test."""
    monkeypatch.setenv("OZMIRA_NAMESPACE", f"ozpytest{os.getpid()}_{id(tmp_path)}_")
    monkeypatch.setenv("OZMIRA_PROFILE_DIR", str(tmp_path))
    monkeypatch.delenv("DISPLAY", raising=False)
    driver = TestDriver(tmp_path)
    try:
        yield driver
    finally:
        driver.stop()
        name = "/dev/shm/" + os.environ["OZMIRA_NAMESPACE"] + "OZ_SharedData"
        if os.path.exists(name):
            os.unlink(name)


@pytest.fixture
def ozmira_device(ozmira_driver: TestDriver) -> Device:
    """A Device connected to a private driver playing its default animation."""
    return ozmira_driver.start()
