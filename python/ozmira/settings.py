"""The driver's tuning settings as properties: ``device.settings.d0 = 1.5``."""
from __future__ import annotations

from typing import TYPE_CHECKING, Callable, Union

from . import arguments
from .header_docs import header_doc
from .library import Library

if TYPE_CHECKING:
    from .device import Device

Number = Union[int, float]


def _setting(name: str, check: Callable[[object, str], Number], summary: str) -> property:
    """A property over OZ_Get<name> and OZ_Set<name>; the value is checked before it
    reaches the library."""
    getter, setter = f"OZ_Get{name}", f"OZ_Set{name}"

    def get(settings: Settings) -> Number:
        value: Number = getattr(settings.library, getter)()
        return value

    def set_(settings: Settings, value: Number) -> None:
        getattr(settings.library, setter)(check(value, name))

    return property(get, set_, doc=header_doc(summary, getter, setter))


class Settings:
    """The settings in the block. Reading a property reads the block; setting one stores
    the value and (all but ``xy_counter_max``) saves every setting to the profile file
    ``Ozmira.ini``. Floats take any real number, integers any int from -2**31 to
    2**31 - 1; anything else raises TypeError or ValueError and stores nothing."""

    def __init__(self, device: Device) -> None:
        self.device = device

    @property
    def library(self) -> Library:
        """The library, once the device has followed a driver that was restarted."""
        return self.device.current_library()

    sleeping_factor = _setting("SleepingFactor", arguments.int32, "Key Sleepingfactor, an int.")
    d0 = _setting("D0", arguments.real, "D0, a float.")
    mx = _setting("Mx", arguments.real, "The calibration's x scale, a float.")
    bx = _setting("Bx", arguments.real, "The calibration's x offset, a float.")
    my = _setting("My", arguments.real, "The calibration's y scale, a float.")
    by = _setting("By", arguments.real, "The calibration's y offset, a float.")
    activate_cursor = _setting("ActivateCursor", arguments.int32, "ActivateCursor, an int.")
    cpixel = _setting("Cpixel", arguments.real, "Cpixel, a float.")
    xy_counter_max = _setting(
        "XYCounterMax", arguments.int32, "XYCounterMax, an int; setting it saves nothing."
    )
    subframe_interpolation = _setting(
        "SubframeInterpolation", arguments.int32, "SubframeInterpolation, an int."
    )
    rotation_compensation = _setting(
        "RotationCompensation",
        arguments.int32,
        "The RotationCompensation byte, an int 0 to 255; setting any value above 0 stores 1.",
    )
    click_still = _setting("ClickStill", arguments.int32, "ClickStill, an int.")
    stab_thresh = _setting("StabThresh", arguments.real, "StabThresh, a float.")
