"""One export of the library: its name, its symbol and its C types."""
from __future__ import annotations

from typing import Any, NamedTuple, Optional


class Signature(NamedTuple):
    name: str
    """The name in the header."""
    symbol: str
    """The name the library exports it under (differs for the one C++ export)."""
    result: Optional[Any]
    """The ctypes return type; None for void."""
    parameters: tuple[tuple[str, Any], ...]
    """(name, ctypes type) of each parameter, in order."""
    doc: str
    """The header's documentation of the function."""
