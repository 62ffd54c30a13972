"""Live readings through the Pythonic layer, against a driver playing a scenario."""
from __future__ import annotations

import pytest
from support import REPOSITORY, wait_until

import ozmira

STILL = """
0 user 2
0 raw 2 123.456789012345 -0.000123456789
0 power 2 -5 2147483647
"""


def test_readings_keep_every_digit_and_sign(scenario) -> None:
    device = scenario(STILL)
    hand = device.user(2)
    wait_until(lambda: device.current_user == 2)
    # A double returned through a narrower type would lose digits, a 32-bit int through
    # an unsigned or shorter one its sign or its top.
    assert hand.raw_x == 123.456789012345
    assert hand.raw_y == -0.000123456789
    assert (hand.power1, hand.power2) == (-5, 2147483647)
    assert device.current.index == 2


def test_pointer_follows_a_new_mapping(scenario) -> None:
    device = scenario(STILL)
    hand = device.user(2)
    wait_until(lambda: hand.x == 123.456789012345)
    device.settings.mx, device.settings.bx = 0.5, 10.0
    wait_until(lambda: hand.x == 0.5 * 123.456789012345 + 10.0)


@pytest.mark.parametrize("index", [-1, 4, 2**40])
def test_a_user_outside_0_to_3_is_refused(device, index: int) -> None:
    # The library would answer 0 for it, which reads like a real handset at the origin.
    with pytest.raises(ValueError, match="user must be from 0 to 3"):
        device.user(index)


@pytest.mark.parametrize("index", ["0", 1.0, True, None])
def test_a_user_index_must_be_an_int(device, index: object) -> None:
    with pytest.raises(TypeError):
        device.user(index)


def test_the_animated_handsets_move(device) -> None:
    hands = device.users
    assert [hand.index for hand in hands] == [0, 1, 2, 3]
    first = [(hand.raw_x, hand.raw_y, hand.counter) for hand in hands]
    wait_until(lambda: [(h.raw_x, h.raw_y, h.counter) for h in hands] != first)


def test_history_averages_take_their_count(device) -> None:
    hand = device.user(0)
    # One slot is the newest sample; a count of 0 or less averages that slot alone.
    wait_until(lambda: hand.average_distance(1) != 0.0)
    for average in (hand.average_distance, hand.average_roll, hand.average_theta_x):
        assert isinstance(average(), float)
    with pytest.raises(ValueError):
        hand.average_roll(2**31)


def test_ir_active_and_last_error_are_the_drivers(device) -> None:
    wait_until(lambda: device.ir_active == 1)
    assert device.last_error == 0


def test_the_raw_library_is_typed_from_the_header(device) -> None:
    library = ozmira.load_library()
    assert library.OZ_GetX.restype is ozmira.library.ctypes.c_double
    header = (REPOSITORY / "include" / "OzmiraDev.h").read_text()
    assert library.OZ_GetX.__doc__.splitlines()[0] in header
    assert isinstance(library.OZ_GetRawX(0), float)
