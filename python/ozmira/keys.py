"""Key strokes into the X display, with or without a driver."""
from __future__ import annotations

import errno
from typing import Optional

from . import arguments
from .errors import KeyEventError
from .header_docs import calls
from .library import Library, load_library


@calls("OZ_SendKeyEvent")
def send_key(scan_code: int, hold_ms: int = 0, library: Optional[Library] = None) -> None:
    """Presses and releases the key of PC scan code ``scan_code`` (0 to 0xFFFF), held for
    ``hold_ms`` milliseconds (0 or more). Raises KeyEventError when the system refuses
    the stroke, for instance with no reachable display."""
    code = arguments.int32(scan_code, "scan_code", 0, 0xFFFF)
    hold = arguments.int32(hold_ms, "hold_ms", 0)
    if (library or load_library()).OZ_SendKeyEvent(code, hold) != 0:
        raise KeyEventError(errno.EIO, f"the system refused the key stroke of scan code {code:#x}")
