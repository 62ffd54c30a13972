"""One handset's live readings, buttons, history averages and Stabilize switch."""
from __future__ import annotations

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

USER_COUNT = 4
HISTORY_SLOTS = 60


class Handset:
    """Handset ``index`` (0 to 3): ``device.user(0).x``.

    Every property is one fresh call to the library, so two properties read one after
    the other may come from different updates of the driver."""

    def __init__(self, library: Library, index: int) -> None:
        self.library = library
        self.index = arguments.int32(index, "user", 0, USER_COUNT - 1)

    def __repr__(self) -> str:
        return f"<Handset {self.index}>"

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
