"""Checks of the values passed on to the library.

ctypes silently keeps only the low 32 bits of a Python int passed as a C int, so a
value out of range would reach the library as a different number: refuse it instead."""
from __future__ import annotations

import operator
from numbers import Real
from typing import SupportsIndex

INT32_MIN = -(2**31)
INT32_MAX = 2**31 - 1


def int32(value: object, name: str, low: int = INT32_MIN, high: int = INT32_MAX) -> int:
    """``value`` as an int from ``low`` to ``high``; TypeError for what is not an
    integer (bool included), ValueError for one out of range."""
    if isinstance(value, bool):
        raise TypeError(f"{name} must be an integer, not a bool")
    if not isinstance(value, SupportsIndex):
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
    number = operator.index(value)
    if not low <= number <= high:
        raise ValueError(f"{name} must be from {low} to {high}, not {number}")
    return number


def real(value: object, name: str) -> float:
    """``value`` as a float; TypeError for what is not a real number (bool included)."""
    if isinstance(value, bool) or not isinstance(value, Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def switch(value: object, name: str) -> bool:
    """``value`` when it is a bool; TypeError otherwise, since the library's own rules for
    integers (1 exactly, or above 0) differ from switch to switch."""
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be True or False, not {type(value).__name__}")
    return value
