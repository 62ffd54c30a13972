"""The connected device: ``Device()``."""
from __future__ import annotations

import errno
from typing import Callable, Iterable, Iterator, Optional

from . import arguments, transfers
from ._signatures import INFO_REPLY_SIZE
from .block import BlockIdentity, block_name, check_block
from .errors import ConnectError
from .events import Event, watch
from .handset import USER_COUNT, Handset
from .header_docs import calls, header_doc
from .library import Library, load_library
from .settings import Settings
from .transfers import Image, OzmiraInfo


def _request(export: str, summary: str) -> Callable[[Device], None]:
    def request(device: Device) -> None:
        getattr(device.library, export)()

    request.__doc__ = header_doc(summary, export)
    return request


def _query(export: str, summary: str) -> Callable[[Device], bytes]:
    def query(device: Device) -> bytes:
        return transfers.query(getattr(device.library, export))

    query.__doc__ = header_doc(
        f"""{summary}

        Waits 200 ms for the driver's answer. The library does not tell how many bytes the
        reply has, so this returns the whole reply area, all {INFO_REPLY_SIZE} bytes, zero
        past the reply (a text reply ends at its first NUL: ``reply.split(b"\\0")[0]``).""",
        export,
    )
    return query


class Device:
    """The driver's device, connected through libOzmiraDev.

    ``Device()`` connects at once, without the library's message box: it raises
    ConnectError, which carries the system's error code, when no driver is running
    (``errno.ENOENT``) or its block is not to be trusted. The library keeps one
    connection per process, so every Device of a process reads the block the last
    connection mapped; every method takes a fresh reading, nothing is cached."""

    def __init__(self, library: Optional[Library] = None) -> None:
        self.library = library or load_library()
        self.block: BlockIdentity = self.connect()
        self.settings = Settings(self.library)

    @calls("OZ_Initialize")
    def connect(self) -> BlockIdentity:
        """Connects to the driver's block as it is now (again, after a driver restart)
        and returns its identity. Raises ConnectError, with the system's error code."""
        self.block = check_block()
        if not self.library.OZ_Initialize():
            # The block changed between the look and the library's own opening.
            check_block()
            raise ConnectError(errno.EIO, "the library could not map the block", block_name())
        return self.block

    def user(self, index: int) -> Handset:
        """Handset ``index``, 0 to 3; ValueError for any other index (the library would
        quietly answer 0 for it)."""
        return Handset(self.library, index)

    @property
    def users(self) -> tuple[Handset, ...]:
        """The four handsets."""
        return tuple(Handset(self.library, index) for index in range(USER_COUNT))

    @property
    @calls("OZ_GetCurrentUser")
    def current_user(self) -> int:
        """The index of the handset in use, as the driver stored it."""
        return self.library.OZ_GetCurrentUser()

    @property
    @calls("OZ_GetCurrentUser")
    def current(self) -> Handset:
        """The handset in use; ValueError when the driver stores an index outside 0 to 3."""
        return self.user(self.current_user)

    @property
    @calls("OZ_GetIRActive")
    def ir_active(self) -> int:
        """The IRActive byte."""
        return self.library.OZ_GetIRActive()

    @property
    @calls("OZ_GetLastError")
    def last_error(self) -> int:
        """The error code the driver keeps."""
        return self.library.OZ_GetLastError()

    # Requests: each returns at once; the driver acts within one of its updates.

    stop_device = _request("OZ_StopDevice", "Asks the driver to stop the device.")
    send_ir_blast = _request("OZ_SendIRBlast", "Asks the driver for an infrared blast.")
    learn_code = _request("OZ_LearnCode", "Asks the driver to learn an infrared code.")
    stop_motor = _request("OZ_StopMotor", "Asks the driver to stop the motor.")

    @calls("OZ_StartMotor")
    def start_motor(self, level: int, amount: int, value: int) -> None:
        """Asks the driver to run the motor."""
        self.library.OZ_StartMotor(
            arguments.int32(level, "level"),
            arguments.int32(amount, "amount"),
            arguments.int32(value, "value"),
        )

    @calls("OZ_SetThreshold")
    def set_threshold(self, threshold: int) -> None:
        """Asks the driver for a camera threshold (clamped to 0..127)."""
        self.library.OZ_SetThreshold(arguments.int32(threshold, "threshold"))

    @calls("OZ_SetGain")
    def set_gain(self, gain: int) -> None:
        """Asks the driver for a camera gain (clamped to 0..63)."""
        self.library.OZ_SetGain(arguments.int32(gain, "gain"))

    @calls("OZ_SetExposure")
    def set_exposure(self, exposure: int) -> None:
        """Asks the driver for a camera exposure (clamped to 0..255)."""
        self.library.OZ_SetExposure(arguments.int32(exposure, "exposure"))

    @calls("OZ_SetPODChannel")
    def set_pod_channel(self, channel: int) -> None:
        """Asks the driver to move the POD to ``channel``; pod_channel() reads it back."""
        self.library.OZ_SetPODChannel(arguments.int32(channel, "channel"))

    @calls("OZ_Debug")
    def debug(self, value: int) -> None:
        """Passes ``value`` to the driver's debug request."""
        self.library.OZ_Debug(arguments.int32(value, "value"))

    # Mode switches take True or False, never an int: the library's rule for ints
    # differs between them (1 exactly for absolute mode, above 0 for the others).

    @calls("OZ_SetAbsolute")
    def set_absolute(self, on: bool) -> bool:
        """Switches absolute mode; returns whether the library stored it on."""
        return self.library.OZ_SetAbsolute(int(arguments.switch(on, "on")))

    @calls("OZ_MoveAtBoundary")
    def set_move_at_boundary(self, on: bool) -> bool:
        """Switches moving at the boundary; returns whether the library stored it on."""
        return self.library.OZ_MoveAtBoundary(int(arguments.switch(on, "on")))

    @calls("OZ_MouseClick")
    def set_mouse_click(self, on: bool) -> bool:
        """Switches mouse clicks; returns whether the library stored it on."""
        return self.library.OZ_MouseClick(int(arguments.switch(on, "on")))

    @calls("OZ_QuickClick")
    def set_quick_click(self, on: bool) -> bool:
        """Switches quick clicks; returns whether the library stored it on."""
        return self.library.OZ_QuickClick(int(arguments.switch(on, "on")))

    @calls("OZ_SetDrawBitmaps")
    def set_draw_bitmaps(self, on: bool) -> None:
        """Switches the drawing of bitmaps."""
        self.library.OZ_SetDrawBitmaps(int(arguments.switch(on, "on")))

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

    @calls("OZ_OzmiraInfo")
    def ozmira_info(self) -> OzmiraInfo:
        """The first seven queries in one call (1.4 s), each the whole reply area."""
        return transfers.ozmira_info(self.library)

    # Transfers.

    @calls("OZ_GetIRCode")
    def ir_code(self) -> bytes:
        """Fetches the driver's infrared code (200 ms): exactly the bytes copied."""
        return transfers.ir_code(self.library)

    @calls("OZ_SendIRCode")
    def send_ir_code(self, code: bytes) -> None:
        """Asks the driver to send ``code``, any bytes-like object of at most 512 bytes;
        ValueError for a longer one (the library would cut it short)."""
        transfers.send_ir_code(self.library, code)

    @calls("OZ_Image")
    def image(self) -> Image:
        """The camera image the driver keeps, at once."""
        return transfers.image(self.library)

    @calls("OZ_Calibration")
    def calibrate(self) -> int:
        """Runs the interactive calibration of the current handset to its end."""
        return self.library.OZ_Calibration()

    def events(
        self, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
    ) -> Iterator[Event]:
        """A generator of Event: buttons pressed and released, the click wheel, the
        current user, signal levels coming and going, updates missed, the driver
        stopping, ending and starting again (Event lists each kind and its fields).

        ``users``: the handsets to watch (all four by default; ValueError for an index
        outside 0 to 3). ``timeout``: seconds until the stream ends (None: until the
        caller stops iterating). The first sample, taken when iteration starts, is the
        starting point: buttons held then give no event."""
        return watch(self, users, timeout)
