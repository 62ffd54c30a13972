"""Docstrings that carry the header's documentation of the exports a method calls."""
from __future__ import annotations

import inspect
from typing import Callable, TypeVar

from ._signatures import SIGNATURES

_DOCS = {signature.name: signature.doc for signature in SIGNATURES}

Documented = TypeVar("Documented", bound=Callable[..., object])


def header_doc(summary: str, *exports: str) -> str:
    """``summary``, then what the header says of each export named."""
    parts = [inspect.cleandoc(summary)]
    parts += [f"{name} (from OzmiraDev.h):\n\n{_DOCS[name]}" for name in exports]
    return "\n\n".join(parts)


def calls(*exports: str) -> Callable[[Documented], Documented]:
    """Decorator: appends the header's documentation of ``exports`` to the docstring."""

    def document(function: Documented) -> Documented:
        function.__doc__ = header_doc(function.__doc__ or "", *exports)
        return function

    return document
