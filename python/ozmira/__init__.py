"""Python binding of libOzmiraDev, the client library of the Ozmira pointing device.

    import ozmira

    device = ozmira.Device()            # ConnectError when no driver is running
    hand = device.current
    print(hand.x, hand.y, hand.buttons.pressed())
    state = device.handset(0)           # everything of handset 0 from one update
    device.settings.d0 = 1.5            # stored, and saved to Ozmira.ini
    for event in device.events(timeout=5):   # or `async for` in an asyncio program
        print(event.kind, event.user, event.button)
    print(device.calibrate().outcome)   # ozmira.CalibrationOutcome.KEPT, ...

``ozmira.load_library()`` gives the library itself, each of its 80 exports typed as in
OzmiraDev.h, for what the Pythonic layer does not cover.
"""
import sys

if sys.platform == "win32":
    # The block is opened with shm_open and the library loaded as libOzmiraDev.so: the
    # package is Linux only, and its wheel's tag says so. On Windows, OzmiraDev.dll serves
    # C and C++ (include/ozmira/ozmira.hpp).
    raise ImportError("the ozmira package runs on Linux only; on Windows use OzmiraDev.dll")

from .block import BlockChange, block_name
from .buttons import Buttons, ClickWheel, VirtualButtons
from .calibration import CalibrationOutcome, CalibrationResult, Mapping
from .device import Device
from .errors import ConnectError, KeyEventError, LibraryNotFoundError, OzmiraError
from .events import Event, EventKind, EventStream
from .handset import Handset, HandsetState
from .keys import send_key
from .library import Library, load_library
from .settings import Settings
from .transfers import Image, OzmiraInfo

__version__ = "1.0.0"

__all__ = [
    "BlockChange",
    "Buttons",
    "CalibrationOutcome",
    "CalibrationResult",
    "ClickWheel",
    "ConnectError",
    "Device",
    "Event",
    "EventKind",
    "EventStream",
    "Handset",
    "HandsetState",
    "Image",
    "KeyEventError",
    "Library",
    "LibraryNotFoundError",
    "Mapping",
    "OzmiraError",
    "OzmiraInfo",
    "Settings",
    "VirtualButtons",
    "block_name",
    "load_library",
    "send_key",
]
