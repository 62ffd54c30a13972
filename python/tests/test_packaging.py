"""The package's own build backend: what its wheels hold."""
from __future__ import annotations

import base64
import hashlib
import sys
import tarfile
import zipfile
from pathlib import Path

import pytest
from support import REPOSITORY

PROJECT = REPOSITORY / "python"

pytestmark = pytest.mark.skipif(
    not (PROJECT / "build_backend").exists(), reason="needs the source tree"
)


@pytest.fixture(scope="module")
def backend():
    sys.path.insert(0, str(PROJECT / "build_backend"))
    try:
        import wheel_backend

        yield wheel_backend
    finally:
        sys.path.remove(str(PROJECT / "build_backend"))


def read_wheel(path: Path) -> dict[str, bytes]:
    with zipfile.ZipFile(path) as wheel:
        return {name: wheel.read(name) for name in wheel.namelist()}


def check_record(contents: dict[str, bytes]) -> None:
    (record_name,) = [name for name in contents if name.endswith(".dist-info/RECORD")]
    lines = contents[record_name].decode().splitlines()
    assert sorted(line.split(",")[0] for line in lines) == sorted(contents)
    for line in lines:
        name, digest, size = line.split(",")
        if name == record_name:
            continue
        data = contents[name]
        expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert (digest, size) == (f"sha256={expected}", str(len(data))), name


def test_the_wheel_holds_every_file_of_the_package(backend, tmp_path: Path) -> None:
    contents = read_wheel(tmp_path / backend.build_wheel(str(tmp_path)))
    sources = {
        path.relative_to(PROJECT).as_posix()
        for path in (PROJECT / "ozmira").rglob("*")
        if path.is_file() and "__pycache__" not in path.parts
    }
    assert {"ozmira/_signatures.py", "ozmira/py.typed"} <= sources
    assert {name for name in contents if not name.startswith("ozmira-")} == sources
    check_record(contents)


def test_the_wheel_and_the_source_archive_carry_the_licence(backend, tmp_path: Path) -> None:
    licence = (REPOSITORY / "LICENSE").read_bytes()
    contents = read_wheel(tmp_path / backend.build_wheel(str(tmp_path)))
    (metadata,) = [name for name in contents if name.endswith(".dist-info/METADATA")]
    fields = contents[metadata].decode().splitlines()
    assert {"License: MIT", "License-File: LICENSE"} <= set(fields)
    assert contents[metadata.replace("METADATA", "LICENSE")] == licence
    with tarfile.open(tmp_path / backend.build_sdist(str(tmp_path))) as archive:
        (member,) = [name for name in archive.getnames() if name.endswith("/LICENSE")]
        assert archive.extractfile(member).read() == licence  # type: ignore[union-attr]


def test_the_editable_wheel_points_at_the_source_tree(backend, tmp_path: Path) -> None:
    contents = read_wheel(tmp_path / backend.build_editable(str(tmp_path)))
    assert contents["ozmira.pth"].decode().strip() == str(PROJECT)
    check_record(contents)
