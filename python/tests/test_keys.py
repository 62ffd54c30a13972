"""Key strokes: checked arguments, and the system's refusal as an exception."""
from __future__ import annotations

import pytest

import ozmira


def test_without_a_display_the_stroke_is_refused() -> None:
    with pytest.raises(ozmira.KeyEventError, match="0x1e"):
        ozmira.send_key(0x1E, 10)


@pytest.mark.parametrize(
    "scan_code, hold_ms, error",
    [(0x10000, 0, ValueError), (-1, 0, ValueError), (0x1E, -1, ValueError), ("a", 0, TypeError)],
)
def test_bad_arguments_send_nothing(scan_code: object, hold_ms: object, error: type) -> None:
    with pytest.raises(error):
        ozmira.send_key(scan_code, hold_ms)
