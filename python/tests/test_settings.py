"""Settings as properties: stored in the block, saved to a real Ozmira.ini."""
from __future__ import annotations

import configparser
from pathlib import Path

import pytest

import ozmira


def saved(profile: Path) -> configparser.SectionProxy:
    ini = configparser.ConfigParser()
    ini.optionxform = str  # keep the keys' own spelling
    ini.read(profile / "Ozmira.ini")
    return ini["Settings"]


# property, value set, value the block then holds, key, text saved
ROUND_TRIPS = [
    ("d0", 1 / 3, 1 / 3, "D0", "0.333333"),
    ("mx", -2.5e-7, -2.5e-7, "Mx", "-0.000000"),
    ("bx", 1e300, 1e300, "Bx", f"{1e300:f}"),  # every digit, never cut short
    ("my", 7, 7.0, "My", "7.000000"),
    ("by", -0.25, -0.25, "By", "-0.250000"),
    ("cpixel", float("inf"), float("inf"), "Cpixel", "inf"),
    ("stab_thresh", 2.5, 2.5, "StabThresh", "2.500000"),
    ("sleeping_factor", -7, -7, "Sleepingfactor", "-7"),
    ("activate_cursor", 2**31 - 1, 2**31 - 1, "ActivateCursor", "2147483647"),
    ("subframe_interpolation", -(2**31), -(2**31), "SubframeInterpolation", "-2147483648"),
    ("rotation_compensation", 5, 1, "RotationCompensation", "1"),
    ("rotation_compensation", -5, 0, "RotationCompensation", "0"),
    ("click_still", 0, 0, "ClickStill", "0"),
]


@pytest.mark.parametrize(
    "name, value, held, key, text",
    ROUND_TRIPS,
    ids=[f"{case[0]}={case[1]:.6g}" for case in ROUND_TRIPS],
)
def test_a_setting_is_stored_exactly_and_saved(
    device: ozmira.Device, profile: Path, name: str, value, held, key: str, text: str
) -> None:
    setattr(device.settings, name, value)
    assert getattr(device.settings, name) == held
    assert type(getattr(device.settings, name)) is type(held)
    assert saved(profile)[key] == text
    assert len(saved(profile)) == 19


def test_xy_counter_max_is_saved_by_the_next_setter(device: ozmira.Device, profile: Path) -> None:
    device.settings.xy_counter_max = 12
    assert device.settings.xy_counter_max == 12
    assert not (profile / "Ozmira.ini").exists()
    device.settings.d0 = 1.5
    assert saved(profile)["XYCounterMax"] == "12"


@pytest.mark.parametrize(
    "name, value, error",
    [
        ("d0", "1.5", TypeError),
        ("d0", True, TypeError),
        ("d0", None, TypeError),
        ("sleeping_factor", 1.5, TypeError),
        ("sleeping_factor", 2**31, ValueError),
        ("activate_cursor", -(2**31) - 1, ValueError),
        ("xy_counter_max", 2**32 + 3, ValueError),
    ],
)
def test_a_bad_value_stores_and_saves_nothing(
    device: ozmira.Device, profile: Path, name: str, value: object, error: type
) -> None:
    before = getattr(device.settings, name)
    with pytest.raises(error):
        setattr(device.settings, name, value)
    assert getattr(device.settings, name) == before
    assert not (profile / "Ozmira.ini").exists()


def test_stabilize_is_per_handset_and_not_saved(device: ozmira.Device, profile: Path) -> None:
    device.user(2).stabilize = True
    assert [hand.stabilize for hand in device.users] == [0, 0, 1, 0]
    assert "Stabilize" not in saved(profile) and len(saved(profile)) == 19
    device.user(2).stabilize = False
    assert device.user(2).stabilize == 0
    with pytest.raises(TypeError):
        device.user(1).stabilize = 1
