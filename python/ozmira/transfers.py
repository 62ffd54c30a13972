"""Calls that fill a caller's buffer. The library is never told a buffer's size, so
each buffer here has the size the header gives as the most that call may write."""
from __future__ import annotations

import ctypes
from typing import Callable, NamedTuple

from ._signatures import IMAGE_SIZE, INFO_REPLY_SIZE, IR_CODE_SIZE
from .library import Library


class Image(NamedTuple):
    """The camera image of OZ_Image: its two header values (the simulated driver's are
    width and height) and its bytes."""

    value1: int
    value2: int
    data: bytes


class OzmiraInfo(NamedTuple):
    """The seven replies of OZ_OzmiraInfo, each the whole reply area (see Device.query)."""

    handheld_copyright: bytes
    handheld_version: bytes
    handheld_date: bytes
    pod_copyright: bytes
    pod_version: bytes
    pod_date: bytes
    assignment_table: bytes


def _reply_buffer() -> ctypes.Array[ctypes.c_ubyte]:
    return (ctypes.c_ubyte * INFO_REPLY_SIZE)()


def query(export: Callable[..., int]) -> bytes:
    buffer = _reply_buffer()
    export(buffer)
    return bytes(buffer)


def ozmira_info(library: Library) -> OzmiraInfo:
    buffers = [_reply_buffer() for _ in OzmiraInfo._fields]
    library.OZ_OzmiraInfo(*buffers)
    return OzmiraInfo(*(bytes(buffer) for buffer in buffers))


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
