"""Connecting: the system's error as an exception, never the library's message box."""
from __future__ import annotations

import errno
import os
import subprocess
import sys
from pathlib import Path

import pytest
from support import Driver, Xvfb

import ozmira


def plant_block(size: int, mode: int) -> Path:
    """A block of our own making where the driver's would be."""
    path = Path("/dev/shm") / ozmira.block_name().lstrip("/")
    fd = os.open(path, os.O_CREAT | os.O_EXCL | os.O_RDWR, 0o600)
    os.ftruncate(fd, size)
    os.fchmod(fd, mode)
    os.close(fd)
    return path


@pytest.fixture
def planted(request: pytest.FixtureRequest):
    paths = []
    yield lambda size, mode: paths.append(plant_block(size, mode))
    for path in paths:
        path.unlink()


def test_no_driver_raises_with_the_system_error() -> None:
    with pytest.raises(ozmira.ConnectError) as raised:
        ozmira.Device()
    assert raised.value.errno == errno.ENOENT
    assert raised.value.filename == ozmira.block_name()
    assert isinstance(raised.value, OSError)


@pytest.fixture
def display(monkeypatch: pytest.MonkeyPatch):
    server = Xvfb()
    monkeypatch.setenv("DISPLAY", server.display)
    yield server.display
    server.stop()


CONNECT = (
    "import ozmira\n"
    "try:\n    ozmira.Device()\n"
    "except ozmira.ConnectError as e:\n    print(e.errno)"
)


@pytest.mark.parametrize("where", ["headless", "on a display"])
def test_no_driver_shows_no_message_box(request: pytest.FixtureRequest, where: str) -> None:
    # Headless, the library's box would be its text on standard error; on a display it
    # would wait for OK, and the bounded run would time out.
    if where == "on a display":
        request.getfixturevalue("display")
    done = subprocess.run(
        [sys.executable, "-c", CONNECT], capture_output=True, text=True, timeout=10
    )
    assert (done.stdout, done.stderr) == (f"{errno.ENOENT}\n", "")


@pytest.mark.parametrize(
    "size, mode, code",
    [
        (11792, 0o622, errno.EACCES),  # others may write it
        (11792, 0o660, errno.EACCES),  # the group may write it
        (11791, 0o600, errno.EINVAL),  # one byte short
        pytest.param(
            11792,
            0o400,
            errno.EACCES,  # ours to read only: the library opens it to write as well
            marks=pytest.mark.skipif(os.geteuid() == 0, reason="root may write any block"),
        ),
    ],
)
def test_an_untrustworthy_or_short_block_is_refused(
    planted, size: int, mode: int, code: int
) -> None:
    planted(size, mode)
    with pytest.raises(ozmira.ConnectError) as raised:
        ozmira.Device()
    assert raised.value.errno == code


def test_a_sound_block_of_any_maker_connects(planted) -> None:
    planted(11792, 0o600)
    device = ozmira.Device()
    assert device.user(0).x == 0.0


def test_connect_follows_a_restarted_driver(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    first = device.block
    driver.stop()
    with pytest.raises(ozmira.ConnectError):
        device.connect()
    driver.start()
    assert device.connect() != first
    assert device.handheld_version().startswith(b"Handheld")
