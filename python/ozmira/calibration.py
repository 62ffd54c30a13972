"""How a calibration ended: the C++ ``ozmira::CalibrationOutcome`` and its rule
(include/ozmira/calibration.hpp), which ``ozmira calibrate`` follows too.

OZ_Calibration itself returns only the code of the quit message that ended its loop; the
outcome is found from what can be seen of it: the mapping in force (a new one is put
into force when the keep dialog opens, and stays only when it is kept), the discard
button while the dialog counts down, and how long the dialog was open."""
from __future__ import annotations

import enum
import struct
import threading
import time
from typing import TYPE_CHECKING, NamedTuple

from .buttons import read_buttons
from .handset import USER_COUNT

if TYPE_CHECKING:
    from .library import Library

# The keep dialog counts down from 10 and gives up at the eleventh second: an end this
# long after it opened is the countdown's.
COUNTDOWN_END_SECONDS = 10.0
# How often the mapping and the discard button are looked at while it runs.
_WATCH_SECONDS = 0.03


class CalibrationOutcome(str, enum.Enum):
    """How it ended; each value is the name ``ozmira calibrate`` prints, and an outcome
    compares equal to it (``CalibrationOutcome.TIMED_OUT == "timed out"``)."""

    KEPT = "kept"  # a fresh centre press in the keep dialog kept the new mapping
    DISCARDED = "discarded"  # the discard button put the mapping of before back
    TIMED_OUT = "timed out"  # nobody answered the keep dialog within its countdown
    CLOSED = "closed"  # the window was closed (or the calibration could not start)
    QUIT = "quit"  # the application's own quit message ended it; the mapping is discarded

    def __str__(self) -> str:
        return self.value


class Mapping(NamedTuple):
    """From raw camera positions to the screen: x = mx * raw x + bx, and so for y."""

    mx: float
    bx: float
    my: float
    by: float

    def same_as(self, other: Mapping) -> bool:
        """Bit for bit, so that a NaN of before is the same as itself."""
        return struct.pack("<4d", *self) == struct.pack("<4d", *other)


class CalibrationResult(NamedTuple):
    outcome: CalibrationOutcome
    before: Mapping  # the mapping in force before
    after: Mapping  # and after
    quit_code: int  # what OZ_Calibration returned: the quit message's code


def mapping(library: Library) -> Mapping:
    """The mapping in force."""
    return Mapping(library.OZ_GetMx(), library.OZ_GetBx(), library.OZ_GetMy(), library.OZ_GetBy())


class CalibrationWatch:
    """The rule, fed with what is seen while the calibration runs."""

    def __init__(self) -> None:
        self.dialog_open = False
        self._discard_seen = False
        self._dialog_since = 0.0

    def dialog_opened(self, now: float) -> None:
        """The second corner was taken: the new mapping is in force, the dialog counts."""
        self.dialog_open = True
        self._discard_seen = False
        self._dialog_since = now

    def discard(self, pressed: bool) -> None:
        """The discard button's state, looked at while the dialog may be open."""
        self._discard_seen = self._discard_seen or (self.dialog_open and pressed)

    def outcome(self, before: Mapping, after: Mapping, quit_code: int, now: float) -> CalibrationOutcome:
        if quit_code != 0:
            return CalibrationOutcome.QUIT
        # A calibration that was not kept has put the mapping of before back.
        if not after.same_as(before):
            return CalibrationOutcome.KEPT
        if not self.dialog_open:
            return CalibrationOutcome.CLOSED
        if self._discard_seen:
            return CalibrationOutcome.DISCARDED
        if now - self._dialog_since >= COUNTDOWN_END_SECONDS:
            return CalibrationOutcome.TIMED_OUT
        return CalibrationOutcome.CLOSED


def calibrate(library: Library) -> CalibrationResult:
    """Runs OZ_Calibration on the calling thread to its end while a second thread
    watches the mapping and the discard button, and says how it ended."""
    before = mapping(library)
    watch = CalibrationWatch()
    done = threading.Event()

    def look() -> None:
        while not done.is_set():
            # A new mapping in force: the keep dialog counts down. The mapping of before
            # back again is the dialog's end (discarded, or timed out) and the window's,
            # which may take longer than a look: the dialog stays as seen.
            if not watch.dialog_open and not mapping(library).same_as(before):
                watch.dialog_opened(time.monotonic())
            user = library.OZ_GetCurrentUser()
            if 0 <= user < USER_COUNT:
                watch.discard(read_buttons(library, user).discard)
            done.wait(_WATCH_SECONDS)

    watcher = threading.Thread(target=look, name="ozmira calibration watch", daemon=True)
    watcher.start()
    try:
        # The foreign call lets the watcher run meanwhile.
        quit_code = library.OZ_Calibration()
    finally:
        done.set()
        watcher.join()
    after = mapping(library)
    return CalibrationResult(
        watch.outcome(before, after, quit_code, time.monotonic()), before, after, quit_code
    )
