"""The driver's shared-memory block as seen from outside the library.

Device() looks at the block before it lets the library connect, because the library
reports a failed connection in a message box, which on a display waits for someone to
press OK. The checks are the library's own: a block that exists, is owned by us or
root, is writable by nobody else and is large enough connects without a box."""
from __future__ import annotations

import ctypes
import enum
import errno
import os
import stat
from typing import NamedTuple, Optional

from ._signatures import BLOCK_SIZE
from .errors import ConnectError

NAMESPACE_VARIABLE = "OZMIRA_NAMESPACE"
MAPPING_NAME = "OZ_SharedData"

_libc = ctypes.CDLL(None, use_errno=True)
_libc.shm_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_uint]
_libc.shm_open.restype = ctypes.c_int


class BlockIdentity(NamedTuple):
    """Tells one block from the next: a restarted driver makes a new one."""

    device: int
    inode: int


class BlockChange(enum.Enum):
    """What Device.look() finds under the block's name."""

    SAME = "same"  # the block connected to
    GONE = "gone"  # no block the library accepts: the driver ended
    REPLACED = "replaced"  # another block: a new driver's


def block_name() -> str:
    """The shared-memory name of the block: "/" + $OZMIRA_NAMESPACE + "OZ_SharedData"."""
    return "/" + os.environ.get(NAMESPACE_VARIABLE, "") + MAPPING_NAME


def _open_block(name: str) -> int:
    # Read and write, as the library opens it: a block we may only read fails there too.
    fd: int = _libc.shm_open(os.fsencode(name), os.O_RDWR | os.O_CLOEXEC, 0)
    if fd < 0:
        code = ctypes.get_errno()
        raise ConnectError(code, f"no driver's block: {os.strerror(code)}", name)
    return fd


def check_block() -> BlockIdentity:
    """Raises ConnectError, with the system's error code, unless the library can connect
    to the block; returns the block's identity."""
    name = block_name()
    fd = _open_block(name)
    try:
        info = os.fstat(fd)
    finally:
        os.close(fd)
    if info.st_uid not in (os.geteuid(), 0) or info.st_mode & (stat.S_IWGRP | stat.S_IWOTH):
        raise ConnectError(
            errno.EACCES,
            "the block belongs to another user or others may write it",
            name,
        )
    if info.st_size < BLOCK_SIZE:
        raise ConnectError(
            errno.EINVAL, f"the block has {info.st_size} bytes, fewer than {BLOCK_SIZE}", name
        )
    return BlockIdentity(info.st_dev, info.st_ino)


def current_block() -> Optional[BlockIdentity]:
    """The identity of the block the driver publishes now, or None when there is none a
    connection could use."""
    try:
        return check_block()
    except ConnectError:
        return None
