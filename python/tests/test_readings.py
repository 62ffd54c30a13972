"""Live readings through the Pythonic layer, against a driver playing a scenario."""
from __future__ import annotations

import os
import signal

import pytest
from support import REPOSITORY, Driver, wait_until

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


def counter_after_restart(driver: Driver, hand: ozmira.Handset) -> tuple[int, int]:
    """The handset's counter with the driver running, and again once the driver was
    killed (its block left behind, counters still) and a new one started."""
    wait_until(lambda: hand.counter > 30)
    before = hand.counter
    driver.kill()
    driver.start()
    return before, hand.counter


def test_readings_follow_a_driver_killed_and_started_again(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    hand = device.user(0)
    before, _ = counter_after_restart(driver, hand)
    # The new driver counts from 0; the killed one's block stays at `before` for ever.
    wait_until(lambda: hand.counter < before)
    assert device.alive
    assert device.handset(0).counter < before


def test_a_device_that_does_not_follow_stays_until_told(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device(follow=False)
    hand = device.user(0)
    before, after = counter_after_restart(driver, hand)
    assert after >= before and not device.alive  # still the killed driver's block
    assert device.look() is ozmira.BlockChange.REPLACED
    assert device.follow() and device.look() is ozmira.BlockChange.SAME
    assert hand.counter < before and device.alive


def test_alive_turns_false_when_the_counters_stand_still(driver: Driver) -> None:
    driver.start()
    device = ozmira.Device()
    assert device.alive
    os.kill(driver.process.pid, signal.SIGSTOP)
    try:
        wait_until(lambda: not device.alive, seconds=ozmira.events.LIVENESS_SECONDS + 2)
    finally:
        os.kill(driver.process.pid, signal.SIGCONT)
    wait_until(lambda: device.alive)


HELD = """
0 user 1
0 raw 1 100 200
0 power 1 60 50
0 press 1 centre
0 press 1 5
"""


def test_a_handsets_state_is_one_updates(scenario) -> None:
    device = scenario(HELD)
    wait_until(lambda: device.user(1).raw_x == 100)
    state = device.handset(1)
    assert state.consistent and state.user == 1
    assert (state.raw_x, state.raw_y, state.power1, state.power2) == (100, 200, 60, 50)
    assert state.buttons.pressed() == ("button4", "centre")
    assert state.buttons == device.user(1).buttons and state.click_wheel.centre
    assert state.button_word == device.user(1).button_word
    # The pointer is the raw position through the mapping in force.
    mx, bx = device.settings.mx, device.settings.bx
    assert state.x == mx * 100 + bx


def test_a_moving_handsets_state_agrees_with_itself(device) -> None:
    for _ in range(50):
        state = device.handset(0)
        assert state.consistent
        # The animation's pointer is its raw position through the mapping: one update's.
        assert state.x == device.settings.mx * state.raw_x + device.settings.bx
