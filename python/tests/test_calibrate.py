"""The calibration's outcome by name, as C++ and ``ozmira calibrate`` give it, against the
driver playing the shipped scenario of a whole calibration (headless)."""
from __future__ import annotations

import pytest
from support import REPOSITORY

import ozmira

CALIBRATION = (REPOSITORY / "tools" / "driver" / "scenarios" / "calibrate.txt").read_text()
# The scenario's keep dialog answered with the discard button instead of the centre.
DISCARDING = CALIBRATION.split("9.0 ")[0] + "9.0 press 0 discard\n10.5 release 0 discard\n"
# The worked example's mapping, which the scenario's two corners give.
NEW = ozmira.Mapping(1.24, -108.0, 1.226667, -229.333333)


@pytest.mark.parametrize(
    "script, outcome",
    [
        (CALIBRATION, ozmira.CalibrationOutcome.KEPT),
        (DISCARDING, ozmira.CalibrationOutcome.DISCARDED),
    ],
    ids=["kept", "discarded"],
)
def test_a_calibration_says_how_it_ended(scenario, script: str, outcome) -> None:
    device = scenario(script)
    result = device.calibrate()
    assert result.outcome is outcome, result and result.outcome == outcome.value
    assert result.quit_code == 0
    # The mapping in force afterwards is the block's.
    settings = device.settings
    assert result.after == (settings.mx, settings.bx, settings.my, settings.by)
    if outcome is ozmira.CalibrationOutcome.KEPT:
        assert result.after == pytest.approx(NEW, abs=1e-6)
    else:
        assert result.after.same_as(result.before)
