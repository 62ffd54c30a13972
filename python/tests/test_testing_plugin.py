"""The test kit's pytest plugin, used as an application's tests use it."""
from __future__ import annotations

import threading

import pytest

import ozmira
from ozmira.testing import TestDriver

SCRIPT = "0 user 0\n0.3 press 0 centre\n0.5 release 0 centre\n"


def test_a_scenario_steers_the_device(ozmira_driver: TestDriver) -> None:
    device = ozmira_driver.start(scenario=SCRIPT)
    kinds = [(e.kind, e.button) for e in device.events(timeout=1.5) if e.kind != "gap"]
    assert kinds == [(ozmira.EventKind.PRESS, "centre"), (ozmira.EventKind.RELEASE, "centre")]


def test_a_killed_driver_started_again_is_followed(ozmira_driver: TestDriver) -> None:
    device = ozmira_driver.start(scenario=SCRIPT.replace("0.5 release 0 centre\n", ""))
    stream = (event for event in device.events(timeout=10) if event.kind != "gap")
    assert next(stream).kind == "press"
    ozmira_driver.kill()
    ozmira_driver.start(scenario="0 user 0\n")
    seen = [next(stream) for _ in range(2)]
    assert [e.kind for e in seen] == ["driver-restarted", "release"]
    stream.close()


def test_the_device_fixture_is_connected(ozmira_device: ozmira.Device) -> None:
    assert 0 <= ozmira_device.current_user <= 3


def test_a_test_presses_a_button_through_the_fixture(ozmira_driver: TestDriver) -> None:
    device = ozmira_driver.start(scenario="0 user 0\n")
    seen: list[tuple[str, object]] = []

    def collect() -> None:
        # From the first press on: the stream may begin between a press and its release.
        for event in device.events(timeout=10):
            if event.kind == ozmira.EventKind.PRESS or seen:
                seen.append((event.kind, event.button))
            if len(seen) == 2:
                return

    collector = threading.Thread(target=collect)
    collector.start()
    # Pressed and released until the stream, whenever its first look came, saw it whole.
    while collector.is_alive():
        ozmira_driver.press(0, "centre")
        ozmira_driver.release(0, "centre")
    collector.join()
    assert seen == [(ozmira.EventKind.PRESS, "centre"), (ozmira.EventKind.RELEASE, "centre")]


def test_the_scenario_waits_for_the_test_and_can_be_paused_and_stepped(
    ozmira_driver: TestDriver,
) -> None:
    device = ozmira_driver.start(scenario="0 user 0\n0.5 raw 0 100 200\n3600 raw 0 300 400\n")
    ozmira_driver.pause()
    handset = device.user(0)
    # Each command is in the block when it returns: the step's update too.
    ozmira_driver.step(0.5)
    assert (handset.raw_x, handset.raw_y) == (100, 200)
    ozmira_driver.step(3600)
    assert (handset.raw_x, handset.raw_y) == (300, 400)
    ozmira_driver.move(0, 5, 6)
    ozmira_driver.signal(0, 70, 0)
    assert (handset.raw_x, handset.raw_y, handset.power1, handset.power2) == (5, 6, 70, 0)
    with pytest.raises(ValueError, match="unknown command 'jump'"):
        ozmira_driver.command("jump 0")
    with pytest.raises(ValueError, match="a command is one line"):
        ozmira_driver.command("pause\nresume")
