"""The binding's table against the header, the export list and the built library."""
from __future__ import annotations

import ctypes
import subprocess
import sys

import pytest
from support import REPOSITORY

import ozmira
from ozmira._signatures import SIGNATURES

GENERATOR = REPOSITORY / "python" / "generate_signatures.py"
EXPORTS = REPOSITORY / "include" / "OzmiraDev.exports"
BYTE_POINTER, INT_POINTER = ctypes.POINTER(ctypes.c_ubyte), ctypes.POINTER(ctypes.c_int)
INT = ctypes.c_int

pytestmark = pytest.mark.skipif(not GENERATOR.exists(), reason="needs the source tree")


def test_the_table_is_written_from_the_current_header() -> None:
    done = subprocess.run(
        [sys.executable, str(GENERATOR), "--check"], capture_output=True, text=True, timeout=30
    )
    assert done.returncode == 0, done.stderr


def test_the_table_has_every_export_once() -> None:
    listed = {line for line in EXPORTS.read_text().splitlines() if line.startswith("OZ_")}
    assert sorted(s.name for s in SIGNATURES) == sorted(listed)
    assert len(listed) == 80


def test_every_symbol_is_in_the_library() -> None:
    handle = ctypes.CDLL(ozmira.load_library().path)
    for signature in SIGNATURES:
        assert hasattr(handle, signature.symbol), signature.symbol


def test_stop_motor_is_found_only_under_its_cxx_name() -> None:
    (stop,) = [s for s in SIGNATURES if s.name == "OZ_StopMotor"]
    assert stop.symbol == "_Z12OZ_StopMotorv"
    assert not hasattr(ctypes.CDLL(ozmira.load_library().path), "OZ_StopMotor")


@pytest.mark.parametrize(
    "name, result, parameters",
    [
        ("OZ_Initialize", ctypes.c_void_p, []),
        ("OZ_GetX", ctypes.c_double, [ctypes.c_int]),
        ("OZ_SetD0", ctypes.c_int, [ctypes.c_double]),
        ("OZ_SetStabilize", ctypes.c_int, [ctypes.c_int, ctypes.c_int]),
        ("OZ_SetAbsolute", ctypes.c_bool, [ctypes.c_int]),
        ("OZ_GetClickWheel", None, [BYTE_POINTER] * 5 + [INT_POINTER] + [BYTE_POINTER] * 2 + [INT]),
        ("OZ_GetAverageRoll", ctypes.c_double, [ctypes.c_int, ctypes.c_int]),
        ("OZ_SendIRCode", ctypes.c_int, [ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int]),
        ("OZ_StopMotor", ctypes.c_int, []),
    ],
)
def test_types_of_a_sample_of_exports(name: str, result, parameters: list) -> None:
    function = getattr(ozmira.load_library(), name)
    assert function.restype is result
    assert function.argtypes == parameters


def test_the_sizes_are_the_headers() -> None:
    from ozmira import _signatures

    assert (_signatures.BLOCK_SIZE, _signatures.INFO_REPLY_SIZE) == (11792, 640)
    assert (_signatures.IR_CODE_SIZE, _signatures.IMAGE_SIZE) == (512, 530)
