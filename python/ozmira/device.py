"""The connected device: ``Device()``."""
from __future__ import annotations

import ctypes
import errno
import time
from typing import Callable, Iterable, Optional

from . import arguments, transfers
from ._signatures import (
    INFO_LENGTH_OFFSET,
    INFO_REPLY_SIZE,
    INFO_REQUEST_OFFSET,
    IR_CODE_REQUEST_OFFSET,
)
from .block import BlockChange, BlockIdentity, block_name, check_block, current_block
from .calibration import CalibrationResult, calibrate
from .errors import ConnectError
from .events import EventStream
from .handset import USER_COUNT, Handset, HandsetState
from .header_docs import calls, header_doc
from .library import Library, load_library
from .settings import Settings
from .transfers import Image, OzmiraInfo
from .update_watch import LIVENESS_SECONDS

# How often the readings of a following device look whether a new driver's block has
# replaced the one they read: a look is a few system calls, a reading far less.
FOLLOW_SECONDS = 0.1


def _request(export: str, summary: str) -> Callable[[Device], None]:
    def request(device: Device) -> None:
        getattr(device.current_library(), export)()

    request.__doc__ = header_doc(summary, export)
    return request


def _query(export: str, summary: str) -> Callable[[Device], Optional[bytes]]:
    def query(device: Device) -> Optional[bytes]:
        return device._reply(getattr(device.current_library(), export))

    query.__doc__ = header_doc(
        f"""{summary}

        Waits 200 ms for the driver's answer and returns the reply's bytes, exactly as
        many as the driver gave (0 to {INFO_REPLY_SIZE}; a text keeps its closing NUL,
        which its length counts), or None when the driver did not answer in time (it had
        not cleared the request's flag).""",
        export,
    )
    return query


class _Connection:
    """The library's one connection per process: the block its view shows, and that
    view. Every Device reads through it, whichever Device made it."""

    block: Optional[BlockIdentity] = None
    view = 0


_connection = _Connection()


class Device:
    """The driver's device, connected through libOzmiraDev.

    ``Device()`` connects at once, without the library's message box: it raises
    ConnectError, which carries the system's error code, when no driver is running
    (``errno.ENOENT``) or its block is not to be trusted. The library keeps one
    connection per process, so every Device of a process reads the block the last
    connection mapped; every method takes a fresh reading, nothing is cached.

    ``follow`` (True by default): the readings, settings, requests and queries of the
    device and its handsets follow a restarted driver, as the event stream does: at
    most every 0.1 s they look whether a new driver's block has replaced the one they
    read, and connect to it. With ``follow=False`` they stay on the block connected to
    until ``follow()`` is called."""

    def __init__(self, library: Optional[Library] = None, *, follow: bool = True) -> None:
        self.library = library or load_library()
        self.follows = follow
        self.connect()
        self.settings = Settings(self)

    @property
    def block(self) -> BlockIdentity:
        """The identity of the block the library's view shows: the one this device or
        another of the process connected to last."""
        assert _connection.block is not None  # connected before any Device exists
        return _connection.block

    @calls("OZ_Initialize")
    def connect(self) -> BlockIdentity:
        """Connects to the driver's block as it is now (again, after a driver restart)
        and returns its identity. Raises ConnectError, with the system's error code."""
        block = check_block()
        view = self.library.OZ_Initialize()
        if not view:
            # The block changed between the look and the library's own opening.
            check_block()
            raise ConnectError(errno.EIO, "the library could not map the block", block_name())
        _connection.block, _connection.view = block, view
        now = time.monotonic()
        self._next_look = now + FOLLOW_SECONDS
        self._still_counters: Optional[tuple[int, ...]] = None
        self._still_since = now
        return block

    def look(self) -> BlockChange:
        """Whether the block under the name is still the one connected to."""
        now = current_block()
        if now is None:
            return BlockChange.GONE
        return BlockChange.SAME if now == self.block else BlockChange.REPLACED

    def follow(self) -> bool:
        """Connects to a new driver's block when there is one; True when it did. (The
        library's old view stays mapped and shows the old block.)"""
        now = current_block()
        if now is None or now == self.block:
            return False
        try:
            self.connect()
        except ConnectError:
            return False  # gone again at once: the next look tells
        return True

    def current_library(self) -> Library:
        """The library, for a reading or a request: once a following device has looked
        (at most every FOLLOW_SECONDS) whether a new driver's block is there."""
        if self.follows:
            now = time.monotonic()
            if now >= self._next_look:
                self._next_look = now + FOLLOW_SECONDS
                self.follow()
        return self.library

    @property
    def alive(self) -> bool:
        """Whether a live driver is behind the readings: its block is the one connected
        to (a following device connects to a new driver's first) and its counters moved
        within the liveness window, 3 s. False when the block is gone or replaced, or the
        counters stood still that long (the driver was killed, or its device stopped). A
        device counts from its connection, or its first look here, onwards."""
        library = self.current_library()
        if self.look() is not BlockChange.SAME:
            return False
        counters = tuple(library.OZ_GetXYCounter(user) for user in range(USER_COUNT))
        now = time.monotonic()
        if counters != self._still_counters:
            if self._still_counters is not None:
                self._still_since = now
            self._still_counters = counters
        return now - self._still_since < LIVENESS_SECONDS

    def user(self, index: int) -> Handset:
        """Handset ``index``, 0 to 3; ValueError for any other index (the library would
        quietly answer 0 for it)."""
        return Handset(self, index)

    @property
    def users(self) -> tuple[Handset, ...]:
        """The four handsets."""
        return tuple(Handset(self, index) for index in range(USER_COUNT))

    def handset(self, index: int) -> HandsetState:
        """Everything of handset ``index`` from one update of the driver (Handset.state);
        ValueError for an index outside 0 to 3."""
        return self.user(index).state()

    @property
    @calls("OZ_GetCurrentUser")
    def current_user(self) -> int:
        """The index of the handset in use, as the driver stored it."""
        return self.current_library().OZ_GetCurrentUser()

    @property
    @calls("OZ_GetCurrentUser")
    def current(self) -> Handset:
        """The handset in use; ValueError when the driver stores an index outside 0 to 3."""
        return self.user(self.current_user)

    @property
    @calls("OZ_GetIRActive")
    def ir_active(self) -> int:
        """The IRActive byte."""
        return self.current_library().OZ_GetIRActive()

    @property
    @calls("OZ_GetLastError")
    def last_error(self) -> int:
        """The error code the driver keeps."""
        return self.current_library().OZ_GetLastError()

    # Requests: each returns at once; the driver acts within one of its updates.

    stop_device = _request("OZ_StopDevice", "Asks the driver to stop the device.")
    send_ir_blast = _request("OZ_SendIRBlast", "Asks the driver for an infrared blast.")
    learn_code = _request("OZ_LearnCode", "Asks the driver to learn an infrared code.")
    stop_motor = _request("OZ_StopMotor", "Asks the driver to stop the motor.")

    @calls("OZ_StartMotor")
    def start_motor(self, level: int, amount: int, value: int) -> None:
        """Asks the driver to run the motor."""
        self.current_library().OZ_StartMotor(
            arguments.int32(level, "level"),
            arguments.int32(amount, "amount"),
            arguments.int32(value, "value"),
        )

    @calls("OZ_SetThreshold")
    def set_threshold(self, threshold: int) -> None:
        """Asks the driver for a camera threshold (clamped to 0..127)."""
        self.current_library().OZ_SetThreshold(arguments.int32(threshold, "threshold"))

    @calls("OZ_SetGain")
    def set_gain(self, gain: int) -> None:
        """Asks the driver for a camera gain (clamped to 0..63)."""
        self.current_library().OZ_SetGain(arguments.int32(gain, "gain"))

    @calls("OZ_SetExposure")
    def set_exposure(self, exposure: int) -> None:
        """Asks the driver for a camera exposure (clamped to 0..255)."""
        self.current_library().OZ_SetExposure(arguments.int32(exposure, "exposure"))

    @calls("OZ_SetPODChannel")
    def set_pod_channel(self, channel: int) -> None:
        """Asks the driver to move the POD to ``channel``; pod_channel() reads it back."""
        self.current_library().OZ_SetPODChannel(arguments.int32(channel, "channel"))

    @calls("OZ_Debug")
    def debug(self, value: int) -> None:
        """Passes ``value`` to the driver's debug request."""
        self.current_library().OZ_Debug(arguments.int32(value, "value"))

    # Mode switches take True or False, never an int: the library's rule for ints
    # differs between them (1 exactly for absolute mode, above 0 for the others).

    @calls("OZ_SetAbsolute")
    def set_absolute(self, on: bool) -> bool:
        """Switches absolute mode; returns whether the library stored it on."""
        return self.current_library().OZ_SetAbsolute(int(arguments.switch(on, "on")))

    @calls("OZ_MoveAtBoundary")
    def set_move_at_boundary(self, on: bool) -> bool:
        """Switches moving at the boundary; returns whether the library stored it on."""
        return self.current_library().OZ_MoveAtBoundary(int(arguments.switch(on, "on")))

    @calls("OZ_MouseClick")
    def set_mouse_click(self, on: bool) -> bool:
        """Switches mouse clicks; returns whether the library stored it on."""
        return self.current_library().OZ_MouseClick(int(arguments.switch(on, "on")))

    @calls("OZ_QuickClick")
    def set_quick_click(self, on: bool) -> bool:
        """Switches quick clicks; returns whether the library stored it on."""
        return self.current_library().OZ_QuickClick(int(arguments.switch(on, "on")))

    @calls("OZ_SetDrawBitmaps")
    def set_draw_bitmaps(self, on: bool) -> None:
        """Switches the drawing of bitmaps."""
        self.current_library().OZ_SetDrawBitmaps(int(arguments.switch(on, "on")))

    # Information queries, 200 ms each.

    handheld_copyright = _query("OZ_GetHandheldCopyright", "The handheld's copyright text.")
    handheld_version = _query("OZ_GetHandheldVersion", "The handheld's version text.")
    handheld_date = _query("OZ_GetHandheldDate", "The handheld's date text.")
    pod_copyright = _query("OZ_GetPODCopyright", "The POD's copyright text.")
    pod_version = _query("OZ_GetPODVersion", "The POD's version text.")
    pod_date = _query("OZ_GetPODDate", "The POD's date text.")
    assignment_table = _query("OZ_GetHandsetAssignmentTable", "The handset assignment table.")
    rf_receive_strength = _query("OZ_GetRFReceiveStrength", "The radio receive strengths.")
    pod_channel = _query("OZ_PODChannel", "The POD's channel (the query, not the setter).")
    energy_map = _query("OZ_EnergyMap", "The energy map of the radio channels.")

    @calls(*(f"OZ_{name}" for name in transfers.OZMIRA_INFO_EXPORTS))
    def ozmira_info(self) -> OzmiraInfo:
        """The first seven queries, one after the other (1.4 s, as OZ_OzmiraInfo), each
        the reply's exact bytes or None (see handheld_version)."""
        library = self.current_library()
        return OzmiraInfo(
            *(self._reply(getattr(library, f"OZ_{name}")) for name in transfers.OZMIRA_INFO_EXPORTS)
        )

    def _reply(self, export: Callable[..., int]) -> Optional[bytes]:
        """Runs the information query ``export`` (one of the library's ten) and gives
        the reply's exact bytes, or None when the driver did not answer within the
        library's wait."""
        buffer = transfers.reply_buffer()
        export(buffer)
        if not _connection.view or ctypes.c_uint8.from_address(_connection.view + INFO_REQUEST_OFFSET).value:
            return None
        length = ctypes.c_int32.from_address(_connection.view + INFO_LENGTH_OFFSET).value
        return bytes(buffer[: min(max(length, 0), INFO_REPLY_SIZE)])

    # Transfers.

    @calls("OZ_GetIRCode")
    def ir_code(self) -> Optional[bytes]:
        """Fetches the driver's infrared code (200 ms): exactly the bytes copied, or None
        when the driver did not answer in time."""
        code = transfers.ir_code(self.current_library())
        if not _connection.view or ctypes.c_uint8.from_address(_connection.view + IR_CODE_REQUEST_OFFSET).value:
            return None
        return code

    @calls("OZ_SendIRCode")
    def send_ir_code(self, code: bytes) -> None:
        """Asks the driver to send ``code``, any bytes-like object of at most 512 bytes;
        ValueError for a longer one (the library would cut it short)."""
        transfers.send_ir_code(self.current_library(), code)

    @calls("OZ_Image")
    def image(self) -> Image:
        """The camera image the driver keeps, at once."""
        return transfers.image(self.current_library())

    @calls("OZ_Calibration")
    def calibrate(self) -> CalibrationResult:
        """Runs the interactive calibration of the current handset to its end (on the
        calling thread) and says how it ended, as the C++ ``Device::calibrate()`` and
        ``ozmira calibrate`` do: ``outcome`` (a CalibrationOutcome: KEPT, DISCARDED,
        TIMED_OUT, CLOSED, QUIT), the mappings ``before`` and ``after``, and
        ``quit_code``, what OZ_Calibration returned. A second thread watches the mapping
        and the discard button meanwhile."""
        return calibrate(self.current_library())

    def events(
        self, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
    ) -> EventStream:
        """The stream of Event, for ``for`` and for ``async for``: buttons pressed and
        released, the click wheel, the current user, signal levels coming and going,
        updates missed, the driver stopping, ending and starting again (Event lists each
        kind and its fields).

        ``users``: the handsets to watch (all four by default; ValueError for an index
        outside 0 to 3). ``timeout``: seconds until the stream ends (None: until the
        caller stops iterating). The first sample, taken when iteration starts, is the
        starting point: buttons held then give no event. The stream follows a new
        driver's block as it comes, whatever ``follow`` says."""
        return EventStream(self, users, timeout)
