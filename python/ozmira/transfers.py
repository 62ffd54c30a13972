"""Calls that fill a caller's buffer. The library is never told a buffer's size, so
each buffer here has the size the header gives as the most that call may write."""
from __future__ import annotations

import ctypes
from typing import NamedTuple, Optional

from ._signatures import IMAGE_SIZE, INFO_REPLY_SIZE, IR_CODE_SIZE
from .library import Library


class Image(NamedTuple):
    """The camera image of OZ_Image: its two header values (the simulated driver's are
    width and height) and its bytes."""

    value1: int
    value2: int
    data: bytes


class OzmiraInfo(NamedTuple):
    """The seven replies of OZ_OzmiraInfo's queries, each its exact bytes or None when
    the driver did not answer (see Device.handheld_version)."""

    handheld_copyright: Optional[bytes]
    handheld_version: Optional[bytes]
    handheld_date: Optional[bytes]
    pod_copyright: Optional[bytes]
    pod_version: Optional[bytes]
    pod_date: Optional[bytes]
    assignment_table: Optional[bytes]


# The exports of OzmiraInfo's replies, in its order (selectors 0 to 6).
OZMIRA_INFO_EXPORTS = (
    "GetHandheldCopyright",
    "GetHandheldVersion",
    "GetHandheldDate",
    "GetPODCopyright",
    "GetPODVersion",
    "GetPODDate",
    "GetHandsetAssignmentTable",
)


def reply_buffer() -> ctypes.Array[ctypes.c_ubyte]:
    return (ctypes.c_ubyte * INFO_REPLY_SIZE)()


def ir_code(library: Library) -> bytes:
    buffer, length = (ctypes.c_ubyte * IR_CODE_SIZE)(), ctypes.c_int()
    library.OZ_GetIRCode(buffer, ctypes.byref(length))
    return bytes(buffer[: length.value])


def send_ir_code(library: Library, code: bytes) -> None:
    data = memoryview(code).tobytes()
    if len(data) > IR_CODE_SIZE:
        raise ValueError(f"an infrared code has at most {IR_CODE_SIZE} bytes, not {len(data)}")
    buffer = (ctypes.c_ubyte * IR_CODE_SIZE).from_buffer_copy(data.ljust(IR_CODE_SIZE, b"\0"))
    library.OZ_SendIRCode(buffer, len(data))


def image(library: Library) -> Image:
    value1, value2, length = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    buffer = (ctypes.c_ubyte * IMAGE_SIZE)()
    library.OZ_Image(ctypes.byref(value1), ctypes.byref(value2), ctypes.byref(length), buffer)
    return Image(value1.value, value2.value, bytes(buffer[: length.value]))
