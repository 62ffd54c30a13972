"""Where the package finds libOzmiraDev, each case in a fresh interpreter."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest

import ozmira

PROGRAM = "import ozmira\nprint(ozmira.load_library().path)"


def load(program: str = PROGRAM, **variables: str) -> subprocess.CompletedProcess:
    environment = {
        name: value
        for name, value in os.environ.items()
        if name not in ("OZMIRA_LIBRARY", "OZMIRA_BUILD_DIR")
    }
    environment.update(variables)
    return subprocess.run(
        [sys.executable, "-c", program], capture_output=True, text=True, env=environment, timeout=30
    )


@pytest.fixture(scope="module")
def built() -> Path:
    return Path(ozmira.load_library().path).resolve()


def test_the_variable_names_the_file(built: Path) -> None:
    done = load(OZMIRA_LIBRARY=str(built))
    assert done.stdout.strip() == str(built)


def test_a_build_folder_is_looked_in(built: Path) -> None:
    done = load(OZMIRA_BUILD_DIR=str(built.parent))
    assert Path(done.stdout.strip()) == built.parent / "libOzmiraDev.so"


@pytest.mark.parametrize("kind", ["missing", "not a library"])
def test_a_wrong_path_is_named_in_the_error(tmp_path: Path, kind: str) -> None:
    path = tmp_path / "libOzmiraDev.so"
    if kind == "not a library":
        path.write_text("not a library")
    done = load(OZMIRA_LIBRARY=str(path))
    assert done.returncode != 0
    assert "LibraryNotFoundError" in done.stderr
    assert f"$OZMIRA_LIBRARY={path}" in done.stderr
    # An explicit path is the only place tried.
    assert "system's library path" not in done.stderr


def test_every_place_looked_at_is_named(tmp_path: Path) -> None:
    done = load(OZMIRA_BUILD_DIR=str(tmp_path), LD_LIBRARY_PATH="")
    if done.returncode == 0:
        pytest.skip(f"a library was found elsewhere: {done.stdout.strip()}")
    assert f"$OZMIRA_BUILD_DIR: {tmp_path / 'libOzmiraDev.so'} (no such file)" in done.stderr
    assert "libOzmiraDev.so.1 on the system's library path" in done.stderr


def test_a_library_without_the_exports_is_refused() -> None:
    done = load(OZMIRA_LIBRARY="libm.so.6")
    assert "not this library" in done.stderr and "OZ_Initialize" in done.stderr


@pytest.mark.parametrize("place", ["the install's library folder", "pkg-config's library folder"])
def test_an_installed_library_is_found_by_itself(built: Path, tmp_path: Path, place: str) -> None:
    libdir = built.parent
    if place == "pkg-config's library folder":
        (tmp_path / "ozmiradev.pc").write_text(
            f"libdir={libdir}\nName: OzmiraDev\nDescription: d\nVersion: 1.0.0\nLibs: -lOzmiraDev\n"
        )
        program = PROGRAM
    else:
        # What the install writes into the package, ozmira/_installed.py.
        program = (
            "import sys, types\ninstalled = types.ModuleType('ozmira._installed')\n"
            f"installed.LIBDIR = {str(libdir)!r}\nsys.modules['ozmira._installed'] = installed\n"
            + PROGRAM
        )
    done = load(program, PKG_CONFIG_PATH=str(tmp_path))
    assert done.stdout.strip() == str(libdir / "libOzmiraDev.so.1"), done.stderr
