"""Finding and loading libOzmiraDev.so, with every export's C types and documentation.

Places looked at, in order:

1. ``$OZMIRA_LIBRARY``, the library's path; when set, nothing else is tried.
2. ``$OZMIRA_BUILD_DIR/libOzmiraDev.so``, a build tree named by the variable the
   build scripts take.
3. ``build/libOzmiraDev.so`` of the source tree this package is imported from, when it
   is imported from a checkout rather than installed.
4. the library folder of the prefix this package was installed with (``cmake --install``
   or the Debian package writes it into ``ozmira/_installed.py``), when installed so.
5. the library folder that ``pkg-config --variable=libdir ozmiradev`` names, when
   pkg-config knows an installed OzmiraDev.
6. ``libOzmiraDev.so.1`` through the system's library path (``LD_LIBRARY_PATH``,
   the loader's cache and its default folders).
"""
from __future__ import annotations

import ctypes
import functools
import importlib
import os
import subprocess
from pathlib import Path
from typing import Iterator, Optional

from ._signatures import SIGNATURES, Exports
from .errors import LibraryNotFoundError

LIBRARY_VARIABLE = "OZMIRA_LIBRARY"
BUILD_DIR_VARIABLE = "OZMIRA_BUILD_DIR"
FILE_NAME = "libOzmiraDev.so"
SYSTEM_NAME = "libOzmiraDev.so.1"


class Library(Exports):
    """libOzmiraDev with each of its 80 exports as an attribute of its header name.

    Each attribute is the ctypes function itself, its argument and return types set from
    the header and its ``__doc__`` the header's documentation: ``library.OZ_GetX(0)``.
    ``OZ_StopMotor`` is found under its exported C++ symbol."""

    def __init__(self, path: str) -> None:
        self.path = path
        handle = ctypes.CDLL(path)
        for signature in SIGNATURES:
            function = getattr(handle, signature.symbol)
            function.restype = signature.result
            function.argtypes = [ctype for _, ctype in signature.parameters]
            function.__doc__ = signature.doc
            setattr(self, signature.name, function)


def _installed_libdir() -> Optional[str]:
    """The library folder written at install time, None when not installed so."""
    try:
        installed = importlib.import_module(f"{__package__}._installed")
    except ImportError:
        return None
    return getattr(installed, "LIBDIR", None)


def _pkg_config_libdir() -> Optional[str]:
    """pkg-config's library folder of ozmiradev, None when it knows none."""
    try:
        done = subprocess.run(["pkg-config", "--variable=libdir", "ozmiradev"],
                              capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.SubprocessError):
        return None
    if done.returncode != 0:
        return None
    return done.stdout.strip() or None


def _candidates() -> Iterator[tuple[str, Optional[str]]]:
    """(description, path or name to load) of each place, in the order tried; a None
    path when the place does not apply."""
    explicit = os.environ.get(LIBRARY_VARIABLE)
    if explicit:
        yield f"${LIBRARY_VARIABLE}={explicit}", explicit
        return
    build_dir = os.environ.get(BUILD_DIR_VARIABLE)
    if build_dir:
        path = Path(build_dir) / FILE_NAME
        yield f"${BUILD_DIR_VARIABLE}: {path}", str(path) if path.exists() else None
    checkout = Path(__file__).resolve().parents[2]
    if (checkout / "include" / "OzmiraDev.h").exists():
        path = checkout / "build" / FILE_NAME
        yield f"the source tree's build: {path}", str(path) if path.exists() else None
    for where, libdir in (("the install's library folder", _installed_libdir()),
                          ("pkg-config's library folder", _pkg_config_libdir())):
        if libdir:
            path = Path(libdir) / SYSTEM_NAME
            yield f"{where}: {path}", str(path) if path.exists() else None
    yield f"{SYSTEM_NAME} on the system's library path", SYSTEM_NAME


@functools.lru_cache(maxsize=None)
def load_library() -> Library:
    """The library, loaded once per process from the first place that has it.

    Raises LibraryNotFoundError naming every place looked at and why each failed."""
    tried = []
    for description, path in _candidates():
        if path is None:
            tried.append(f"{description} (no such file)")
            continue
        try:
            return Library(path)
        except OSError as error:
            tried.append(f"{description} ({error})")
        except AttributeError as error:
            tried.append(f"{description} (not this library: {error})")
    raise LibraryNotFoundError(tried)
