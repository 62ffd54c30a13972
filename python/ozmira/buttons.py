"""The decoded buttons of a handset, as named tuples in the header's argument order.

Buttons are named as the tools name them: ``button1`` to ``button12`` by the output of
OZ_GetButtons that reports them, except output 5, the centre ("OK") button, and output
10, the button that discards a new calibration. Each field is True while its button is
pressed."""
from __future__ import annotations

import ctypes
from typing import NamedTuple

from .library import Library


class Buttons(NamedTuple):
    """The twelve outputs of OZ_GetButtons; ``buttons[n - 1]`` is output n."""

    button1: bool  # bit 2
    button2: bool  # bit 1
    button3: bool  # bit 0
    button4: bool  # bit 5
    centre: bool  # bit 4
    button6: bool  # bit 3
    button7: bool  # bit 8
    button8: bool  # bit 7
    button9: bool  # bit 6
    discard: bool  # bit 9
    button11: bool  # bit 12
    button12: bool  # bit 15

    def pressed(self) -> tuple[str, ...]:
        """The names of the buttons pressed."""
        return tuple(name for name, down in zip(self._fields, self) if down)


class ClickWheel(NamedTuple):
    """The outputs of OZ_GetClickWheel: five buttons, the wheel value (0 to 119, never
    8 to 15) and two more buttons, named as in Buttons."""

    button3: bool  # bit 0
    button2: bool  # bit 1
    button1: bool  # bit 2
    button6: bool  # bit 3
    centre: bool  # bit 4
    wheel: int  # bits 5 to 10
    button11: bool  # bit 12
    button12: bool  # bit 15


class VirtualButtons(NamedTuple):
    """The eight virtual-button bytes of OZ_GetVirtualButtons (0 to 255 each)."""

    group2: int
    group3: int
    group0: int
    group1: int
    group4: int
    group5: int
    group6: int
    group7: int


def _flags(count: int) -> list[ctypes.c_ubyte]:
    return [ctypes.c_ubyte() for _ in range(count)]


def read_buttons(library: Library, user: int) -> Buttons:
    flags = _flags(12)
    p = [ctypes.byref(flag) for flag in flags]
    library.OZ_GetButtons(
        p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], user
    )
    return Buttons._make(bool(flag.value) for flag in flags)


def read_click_wheel(library: Library, user: int) -> ClickWheel:
    flags, wheel = _flags(7), ctypes.c_int()
    p = [ctypes.byref(flag) for flag in flags]
    library.OZ_GetClickWheel(p[0], p[1], p[2], p[3], p[4], ctypes.byref(wheel), p[5], p[6], user)
    down = [bool(flag.value) for flag in flags]
    return ClickWheel._make([*down[:5], wheel.value, *down[5:]])


def read_virtual_buttons(library: Library, user: int) -> VirtualButtons:
    groups = _flags(8)
    p = [ctypes.byref(group) for group in groups]
    library.OZ_GetVirtualButtons(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], user)
    return VirtualButtons._make(group.value for group in groups)
