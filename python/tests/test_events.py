"""The event stream against a scripted driver, and across a driver's pause and restart."""
from __future__ import annotations

import asyncio
import json
import os
import signal
import subprocess
import time

import pytest
from support import CLI, Driver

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


# What SCRIPT comes out as: kind and the fields its kind has.
EXPECTED = [
    ("press", 1, "centre"),
    ("signal-on", 2, 40, 1),  # kind, user, value, level
    ("release", 1, "centre"),
    ("user", 3, 0),  # kind, value, previous
    ("wheel", 1, 64, 0),  # bit 10 is the wheel's alone
    ("signal-off", 1, 0, 1),
    ("signal-off", 1, 0, 2),
    # The discard button's bit is also one of the wheel's.
    ("press", 0, "discard"),
    ("wheel", 0, 32, 0),
]


def fields(event: ozmira.Event) -> dict:
    """What the event says, without its time and the fields its kind leaves None."""
    return {k: v for k, v in event._asdict().items() if k != "time" and v is not None}


def described(events: list[ozmira.Event]) -> list[tuple]:
    return [tuple(fields(event).values()) for event in events]


def test_the_script_comes_out_as_events_in_order(scenario) -> None:
    device = scenario(SCRIPT)
    events = list(device.events(timeout=1.8))
    assert described(events) == EXPECTED
    times = [e.time for e in events]
    assert times == sorted(times)
    # The press and its release 0.3 s apart in the script are as far apart here, give or
    # take a few updates of a driver on a busy machine.
    assert abs((times[2] - times[0]) - 0.3) < 0.1


def test_async_for_gives_the_same_events_and_leaves_the_loop_free(scenario) -> None:
    device = scenario(SCRIPT)
    seen: list[tuple[str, object]] = []

    async def events() -> None:
        async for event in device.events(timeout=1.8):
            seen.append(("event", event))

    async def ticks() -> None:
        while True:
            seen.append(("tick", None))
            await asyncio.sleep(0.01)

    async def both() -> None:
        ticker = asyncio.create_task(ticks())
        await events()
        ticker.cancel()

    asyncio.run(both())
    # (A loaded machine may keep the loop from the driver's updates: gaps aside.)
    events_seen = [item for what, item in seen if what == "event" and item.kind != "gap"]
    assert described(events_seen) == EXPECTED
    # The loop ran the other task between the events, while the stream waited.
    kinds = [what for what, _ in seen]
    first, last = kinds.index("event"), len(kinds) - 1 - kinds[::-1].index("event")
    assert "tick" in kinds[first:last]


def test_the_same_events_as_the_command_line_tool(scenario) -> None:
    device = scenario(SCRIPT)
    tool = subprocess.Popen(
        [str(CLI), "events", "--json", "--seconds", "1.8"], stdout=subprocess.PIPE, text=True
    )
    ours = list(device.events(timeout=1.8))
    printed, _ = tool.communicate(timeout=10)
    theirs = [json.loads(line) for line in printed.splitlines()]
    for event in theirs:
        del event["time"]
    assert [fields(event) for event in ours] == theirs


def test_only_the_handsets_asked_for(scenario) -> None:
    device = scenario(SCRIPT)
    events = list(device.events(users=[0], timeout=1.8))
    assert described(events) == [("user", 3, 0), ("press", 0, "discard"), ("wheel", 0, 32, 0)]


def test_the_timeout_bounds_the_stream(scenario) -> None:
    device = scenario("0 user 0\n")
    start = time.monotonic()
    assert list(device.events(timeout=0.3)) == []
    assert 0.3 <= time.monotonic() - start < 1.0


def test_a_caller_that_keeps_the_stream_waiting_is_told_of_the_gap(scenario) -> None:
    device = scenario("0 user 0\n0.5 press 2 centre\n")
    stream = device.events()
    assert next(stream).kind == "press"
    time.sleep(0.5)  # about 30 updates of the driver
    gap = next(stream)
    # At most 30 updates at 60 a second, fewer when the machine keeps the driver waiting.
    assert gap.kind == "gap" and 5 <= gap.missed <= 32
    stream.close()


def test_a_driver_that_pauses_is_stopped_then_resumed(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    stream = device.events(users=[])
    os.kill(driver.process.pid, signal.SIGSTOP)
    try:
        paused = time.monotonic()
        stopped = next(stream)
        assert stopped.kind == "driver-stopped"
        assert 3.0 <= stopped.time - paused < 4.5
    finally:
        os.kill(driver.process.pid, signal.SIGCONT)
    assert next(stream).kind == "driver-resumed"
    stream.close()


def test_a_driver_that_ends_and_starts_again(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    stream = device.events(users=[])
    driver.stop()
    assert next(stream).kind == "driver-ended"
    driver.start()
    assert next(stream).kind == "driver-restarted"
    assert device.handheld_version().startswith(b"Handheld")
    stream.close()


def test_a_user_outside_0_to_3_is_refused(device: ozmira.Device) -> None:
    with pytest.raises(ValueError):
        next(device.events(users=[4]))
