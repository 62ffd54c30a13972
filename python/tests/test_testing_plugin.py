"""The test kit's pytest plugin, used as an application's tests use it."""
from __future__ import annotations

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
