"""Buttons, click wheel and button word as the driver presses them."""
from __future__ import annotations

import re

import pytest
from support import REPOSITORY, wait_until

import ozmira

# Each bit of the button word and the Buttons field that reports it; bits 10, 11, 13
# and 14 reach no output.
BUTTON_OF_BIT = {
    0: "button3",
    1: "button2",
    2: "button1",
    3: "button6",
    4: "centre",
    5: "button4",
    6: "button9",
    7: "button8",
    8: "button7",
    9: "discard",
    10: None,
    11: None,
    12: "button11",
    13: None,
    14: None,
    15: "button12",
}

# The click-wheel weight of bits 5 to 10.
WHEEL_OF_BIT = {5: 1, 6: 2, 7: 4, 8: 16, 9: 32, 10: 64}


@pytest.mark.parametrize("bit, name", BUTTON_OF_BIT.items())
def test_each_bit_reaches_its_button(scenario, bit: int, name: str) -> None:
    device = scenario(f"0 press 1 {bit}")
    hand = device.user(1)
    wait_until(lambda: not hand.button_word & (1 << bit))
    assert hand.buttons.pressed() == ((name,) if name else ())
    wheel = hand.click_wheel
    assert wheel.wheel == WHEEL_OF_BIT.get(bit, 0)
    pressed_with_wheel = {f for f in wheel._fields if f != "wheel" and getattr(wheel, f)}
    assert pressed_with_wheel == ({name} & set(wheel._fields))
    # The other handsets hold nothing.
    assert not any(device.user(0).buttons)


def test_the_wheel_adds_its_bits(scenario) -> None:
    device = scenario("0 press 0 5\n0 press 0 8\n0 press 0 10\n")
    hand = device.user(0)
    wait_until(lambda: hand.click_wheel.wheel == 1 + 16 + 64)


def test_button_word_reads_unsigned(scenario) -> None:
    device = scenario("0 press 3 0\n0 press 3 15\n")
    hand = device.user(3)
    wait_until(lambda: hand.buttons.button12)
    word = ozmira.load_library().OZ_GetButton(3)
    assert hand.button_word == word & 0xFFFFFFFF
    assert not hand.button_word & 1 and not hand.button_word & 0x8000
    assert hand.button_word >= 0


def test_buttons_are_named_tuples(scenario) -> None:
    device = scenario("0 press 0 centre\n0 press 0 discard\n")
    wait_until(lambda: device.user(0).buttons.discard)
    buttons = device.user(0).buttons
    assert buttons.centre and buttons[4] and buttons[9]
    assert buttons.pressed() == ("centre", "discard")
    assert device.user(0).virtual_buttons == (0,) * 8


def test_the_names_are_the_tools_names() -> None:
    table = (REPOSITORY / "include" / "ozmira" / "values.hpp").read_text()
    named = re.findall(r'\{Button::\w+, "(\w+)", (\d+), (\d+)\}', table)
    assert len(named) == 12
    for name, output, bit in named:
        assert ozmira.Buttons._fields[int(output) - 1] == name
        assert BUTTON_OF_BIT[int(bit)] == name
