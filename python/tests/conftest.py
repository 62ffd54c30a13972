"""A real ozmira-driver per test: its own shared-memory namespace, its own profile
folder, its log on disk, and a Device connected to it.

The library is found as the package always finds it (OZMIRA_LIBRARY, the build tree,
the system)."""
from __future__ import annotations

import itertools
import os
from pathlib import Path
from typing import Callable, Iterator

import pytest
from support import Driver

# The test kit's plugin, tested as an application uses it (test_testing_plugin.py).
pytest_plugins = ["ozmira.testing"]

import ozmira

_namespaces = itertools.count()


@pytest.fixture(autouse=True)
def private_environment(monkeypatch: pytest.MonkeyPatch, tmp_path: Path) -> Path:
    """Every test gets its own block name and profile folder, and no display, so that
    nothing it does reaches another test, the user's settings or the user's screen."""
    monkeypatch.setenv("OZMIRA_NAMESPACE", f"pytest{os.getpid()}_{next(_namespaces)}_")
    profile = tmp_path / "profile"
    profile.mkdir()
    monkeypatch.setenv("OZMIRA_PROFILE_DIR", str(profile))
    monkeypatch.delenv("DISPLAY", raising=False)
    return profile


@pytest.fixture
def profile(private_environment: Path) -> Path:
    return private_environment


@pytest.fixture
def driver(tmp_path: Path) -> Iterator[Driver]:
    """A driver, not yet started: ``driver.start(*arguments)``."""
    process = Driver(tmp_path / "driver.log")
    yield process
    process.stop()


@pytest.fixture
def scenario(tmp_path: Path, driver: Driver) -> Callable[[str], ozmira.Device]:
    """Starts the driver playing ``script`` and returns a Device connected to it."""

    def play(script: str) -> ozmira.Device:
        path = tmp_path / "scenario.txt"
        path.write_text(script)
        driver.start("--scenario", str(path))
        return ozmira.Device()

    return play


@pytest.fixture
def device(driver: Driver) -> ozmira.Device:
    """A Device connected to a driver animating its four handsets."""
    driver.start()
    return ozmira.Device()
