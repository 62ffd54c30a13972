"""One handset's live readings, buttons, history averages and Stabilize switch, and one
consistent state of it."""
from __future__ import annotations

import struct
from typing import TYPE_CHECKING, NamedTuple

from . import arguments
from .buttons import (
    Buttons,
    ClickWheel,
    VirtualButtons,
    read_buttons,
    read_click_wheel,
    read_virtual_buttons,
)
from .header_docs import calls
from .library import Library

if TYPE_CHECKING:
    from .device import Device

USER_COUNT = 4
HISTORY_SLOTS = 60
# Reads of a state before it is given up as inconsistent: the driver would have to
# change the handset during every one of them.
_STATE_ATTEMPTS = 8


class HandsetState(NamedTuple):
    """Everything one handset reports, from one update of the driver (the C++
    ``ozmira::HandsetState``), under the names of Handset's properties. ``consistent``
    is False when the driver kept changing the handset through every attempt, so that
    the values may come from two updates."""

    user: int
    counter: int
    x: float
    y: float
    raw_x: float
    raw_y: float
    roll: float
    distance: float
    theta_x: float
    power1: int
    power2: int
    button_word: int
    buttons: Buttons
    click_wheel: ClickWheel
    consistent: bool = True


def _same_bits(a: HandsetState, b: HandsetState) -> bool:
    # Floats bit for bit: a NaN the driver keeps is the same NaN, and -0.0 is not 0.0.
    def floats(s: HandsetState) -> bytes:
        return struct.pack("<7d", s.x, s.y, s.raw_x, s.raw_y, s.roll, s.distance, s.theta_x)

    return floats(a) == floats(b) and a[9:] == b[9:] and a.counter == b.counter


class Handset:
    """Handset ``index`` (0 to 3): ``device.user(0).x``.

    Every property is one fresh call to the library, so two properties read one after
    the other may come from different updates of the driver; ``state()`` (or
    ``device.handset(index)``) reads them all from one. Readings follow a restarted
    driver as the device does (Device, ``follow``)."""

    def __init__(self, device: Device, index: int) -> None:
        self.device = device
        self.index = arguments.int32(index, "user", 0, USER_COUNT - 1)

    def __repr__(self) -> str:
        return f"<Handset {self.index}>"

    @property
    def library(self) -> Library:
        """The library, once the device has followed a driver that was restarted."""
        return self.device.current_library()

    def state(self) -> HandsetState:
        """Everything of the handset from one update: read twice between two readings of
        its counter, again until the counter is the same before and after and both
        reads agree to the bit (at most a few attempts; ``consistent`` says whether
        they did)."""
        library = self.library
        counter = library.OZ_GetXYCounter
        second = None
        for _ in range(_STATE_ATTEMPTS):
            before = counter(self.index)
            first, second = self._read(library), self._read(library)
            if before == counter(self.index) and _same_bits(first, second):
                return first
        assert second is not None
        return second._replace(consistent=False)

    def _read(self, library: Library) -> HandsetState:
        user = self.index
        return HandsetState(
            user,
            library.OZ_GetXYCounter(user),
            library.OZ_GetX(user),
            library.OZ_GetY(user),
            library.OZ_GetRawX(user),
            library.OZ_GetRawY(user),
            library.OZ_GetRoll(user),
            library.OZ_GetDistance(user),
            library.OZ_GetThetaX(user),
            library.OZ_GetPower1(user),
            library.OZ_GetPower2(user),
            library.OZ_GetButton(user) & 0xFFFFFFFF,
            read_buttons(library, user),
            read_click_wheel(library, user),
        )

    # Each reading is one typed property, so that a type checker knows a float from an
    # int (mypy --strict refuses `y: str = hand.x`), and costs one attribute lookup and
    # the library's call.

    @property
    @calls("OZ_GetX")
    def x(self) -> float:
        """Pointer x."""
        return self.library.OZ_GetX(self.index)

    @property
    @calls("OZ_GetY")
    def y(self) -> float:
        """Pointer y."""
        return self.library.OZ_GetY(self.index)

    @property
    @calls("OZ_GetRawX")
    def raw_x(self) -> float:
        """Raw camera x."""
        return self.library.OZ_GetRawX(self.index)

    @property
    @calls("OZ_GetRawY")
    def raw_y(self) -> float:
        """Raw camera y."""
        return self.library.OZ_GetRawY(self.index)

    @property
    @calls("OZ_GetRoll")
    def roll(self) -> float:
        """Roll."""
        return self.library.OZ_GetRoll(self.index)

    @property
    @calls("OZ_GetDistance")
    def distance(self) -> float:
        """Distance."""
        return self.library.OZ_GetDistance(self.index)

    @property
    @calls("OZ_GetThetaX")
    def theta_x(self) -> float:
        """The angle ThetaX."""
        return self.library.OZ_GetThetaX(self.index)

    @property
    @calls("OZ_GetXYCounter")
    def counter(self) -> int:
        """The handset's counter."""
        return self.library.OZ_GetXYCounter(self.index)

    @property
    @calls("OZ_GetPower1")
    def power1(self) -> int:
        """The first signal level."""
        return self.library.OZ_GetPower1(self.index)

    @property
    @calls("OZ_GetPower2")
    def power2(self) -> int:
        """The second signal level."""
        return self.library.OZ_GetPower2(self.index)

    @property
    @calls("OZ_GetButton")
    def button_word(self) -> int:
        """The raw button word as an unsigned 32-bit number (0 to 2**32 - 1), so that its
        bits read as they are stored; a pressed button is a clear bit."""
        return self.library.OZ_GetButton(self.index) & 0xFFFFFFFF

    @property
    @calls("OZ_GetButtons")
    def buttons(self) -> Buttons:
        """The twelve decoded buttons, True while pressed."""
        return read_buttons(self.library, self.index)

    @property
    @calls("OZ_GetClickWheel")
    def click_wheel(self) -> ClickWheel:
        """The click-wheel value and the buttons that come with it."""
        return read_click_wheel(self.library, self.index)

    @property
    @calls("OZ_GetVirtualButtons")
    def virtual_buttons(self) -> VirtualButtons:
        """The eight virtual-button bytes."""
        return read_virtual_buttons(self.library, self.index)

    @calls("OZ_GetAverageDistance")
    def average_distance(self, count: int = HISTORY_SLOTS) -> float:
        """The mean distance over the newest ``count`` history slots (clamped to 1..60)."""
        return self.library.OZ_GetAverageDistance(arguments.int32(count, "count"), self.index)

    @calls("OZ_GetAverageRoll")
    def average_roll(self, count: int = HISTORY_SLOTS) -> float:
        """The mean roll over the newest ``count`` history slots (clamped to 1..60)."""
        return self.library.OZ_GetAverageRoll(arguments.int32(count, "count"), self.index)

    @calls("OZ_GetAverageThetaX")
    def average_theta_x(self, count: int = HISTORY_SLOTS) -> float:
        """The mean ThetaX over the newest ``count`` history slots (clamped to 1..60)."""
        return self.library.OZ_GetAverageThetaX(arguments.int32(count, "count"), self.index)

    @property
    @calls("OZ_GetStabilize", "OZ_SetStabilize")
    def stabilize(self) -> int:
        """The handset's Stabilize byte (0 to 255; the library stores 0 or 1). Setting it
        takes True or False and saves the profile's settings; it is not saved itself."""
        return self.library.OZ_GetStabilize(self.index)

    @stabilize.setter
    def stabilize(self, on: bool) -> None:
        self.library.OZ_SetStabilize(int(arguments.switch(on, "stabilize")), self.index)
