"""The exceptions of the ozmira package."""
from __future__ import annotations


class OzmiraError(Exception):
    """Base of every error the ozmira package raises."""


class LibraryNotFoundError(OzmiraError, OSError):
    """libOzmiraDev could not be loaded from any of the places looked at.

    ``tried`` lists each place and why it did not serve."""

    def __init__(self, tried: list[str]) -> None:
        self.tried = tried
        places = "".join(f"\n  - {place}" for place in tried)
        super().__init__(
            f"libOzmiraDev could not be loaded; looked at:{places}\n"
            "Set OZMIRA_LIBRARY to the path of libOzmiraDev.so."
        )


class ConnectError(OzmiraError, OSError):
    """The driver's block could not be opened or mapped.

    ``errno`` and ``strerror`` are the system's error (``errno.ENOENT`` when no driver is
    running, ``errno.EACCES`` for a block that is not to be trusted), ``filename`` the
    shared-memory name of the block."""


class KeyEventError(OzmiraError, OSError):
    """The system refused the key stroke: no display is reachable, or no key has that
    scan code."""
