"""The event stream against a scripted driver, and across a driver restart."""
from __future__ import annotations

import time

import pytest
from support import Driver

import ozmira

SCRIPT = """
0    user 0
0    power 1 60 50
0.6  press 1 centre
0.6  power 2 40 0
0.9  release 1 centre
1.0  user 3
1.1  press 1 10
1.3  power 1 0 0
1.4  press 0 discard
"""


def kinds(events: list[ozmira.Event]) -> list[tuple]:
    return [(e.kind, e.user, e.button, e.value) for e in events]


def test_the_script_comes_out_as_events_in_order(scenario) -> None:
    device = scenario(SCRIPT)
    events = list(device.events(timeout=1.8))
    assert kinds(events) == [
        ("press", 1, "centre", None),
        ("signal-on", 2, None, None),
        ("release", 1, "centre", None),
        ("user", None, None, 3),
        ("wheel", 1, None, 64),  # bit 10 is the wheel's alone
        ("signal-off", 1, None, None),
        # The discard button's bit is also one of the wheel's.
        ("press", 0, "discard", None),
        ("wheel", 0, None, 32),
    ]
    times = [e.time for e in events]
    assert times == sorted(times)
    # The press and its release 0.3 s apart in the script are as far apart here, give or
    # take two updates of the driver.
    assert abs((times[2] - times[0]) - 0.3) < 2 / 60 + 0.01


def test_only_the_handsets_asked_for(scenario) -> None:
    device = scenario(SCRIPT)
    events = list(device.events(users=[0], timeout=1.8))
    assert kinds(events) == [
        ("user", None, None, 3),
        ("press", 0, "discard", None),
        ("wheel", 0, None, 32),
    ]


def test_the_timeout_bounds_the_stream(scenario) -> None:
    device = scenario("0 user 0\n")
    start = time.monotonic()
    assert list(device.events(timeout=0.3)) == []
    assert 0.3 <= time.monotonic() - start < 0.5


def test_a_driver_that_stops_and_starts_again(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    stream = device.events(users=[])
    driver.stop()
    assert next(stream).kind == "driver-stopped"
    driver.start()
    assert next(stream).kind == "driver-restarted"
    assert device.handheld_version().startswith(b"Handheld")
    stream.close()


def test_a_user_outside_0_to_3_is_refused(device: ozmira.Device) -> None:
    with pytest.raises(ValueError):
        next(device.events(users=[4]))
