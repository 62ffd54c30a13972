"""The package's types as a type checker sees them: readings are float or int, not Any,
so that mypy --strict refuses a reading put into a str, and event kinds are EventKind."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest

pytest.importorskip("mypy")

USES = {
    "float": "import ozmira\nx: float = ozmira.Device().user(0).x\n",
    "int": "import ozmira\nc: int = ozmira.Device().user(0).counter\n",
    "kind": "import ozmira\nk: ozmira.EventKind = ozmira.EventKind('press')\n",
    "str": "import ozmira\ny: str = ozmira.Device().user(0).y\n",
    "str from int": "import ozmira\np: str = ozmira.Device().user(0).power1\n",
}


def mypy(tmp_path: Path, source: str) -> subprocess.CompletedProcess:
    program = tmp_path / "use.py"
    program.write_text(source)
    # The package as the tests import it: installed, mypy finds it among the
    # interpreter's packages; from a source tree, by its folder.
    package = Path(__import__("ozmira").__file__).parent.parent
    environment = dict(os.environ)
    if package.name != "site-packages":
        environment["MYPYPATH"] = str(package)
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", str(program)],
        capture_output=True,
        text=True,
        env=environment,
        cwd=tmp_path,
        timeout=120,
    )


@pytest.mark.parametrize(
    "use, accepted",
    [("float", True), ("int", True), ("kind", True), ("str", False), ("str from int", False)],
)
def test_readings_are_typed(tmp_path: Path, use: str, accepted: bool) -> None:
    checked = mypy(tmp_path, USES[use])
    assert (checked.returncode == 0) == accepted, checked.stdout + checked.stderr
    if not accepted:
        assert "Incompatible types in assignment" in checked.stdout, checked.stdout
