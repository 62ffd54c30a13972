"""Builds the ozmira package's wheel, editable wheel and source archive with the
standard library alone (the hooks of PEP 517 and PEP 660), so that pip installs the
package without reaching any package index."""
from __future__ import annotations

import base64
import io
import hashlib
import sysconfig
import re
import tarfile
import zipfile
from pathlib import Path
from typing import Optional

PROJECT = Path(__file__).resolve().parent.parent
PACKAGE = PROJECT / "ozmira"
NAME = "ozmira"
VERSION = re.search(r'^__version__ = "(.+)"$', (PACKAGE / "__init__.py").read_text(), re.M)[1]
DIST_INFO = f"{NAME}-{VERSION}.dist-info"
# The repository's licence; a source archive carries its copy beside pyproject.toml.
LICENSE = next(
    path for path in (PROJECT / "LICENSE", PROJECT.parent / "LICENSE") if path.is_file()
)

METADATA = f"""Metadata-Version: 2.1
Name: {NAME}
Version: {VERSION}
Summary: Python binding of libOzmiraDev, the client library of the Ozmira pointing device
Requires-Python: >=3.9
License: MIT
License-File: LICENSE
Classifier: License :: OSI Approved :: MIT License
Classifier: Operating System :: POSIX :: Linux
"""
# The package is Python only, but Linux only: it opens the block with shm_open and loads
# libOzmiraDev.so, so its wheel says the platform it was built for (on Windows, the
# 32-bit DLL is for C, C++ and the tools; the package refuses to load there).
TAG = "py3-none-" + sysconfig.get_platform().replace("-", "_").replace(".", "_")
WHEEL = f"""Wheel-Version: 1.0
Generator: wheel_backend
Root-Is-Purelib: true
Tag: {TAG}
"""


def _package_files() -> list[Path]:
    return sorted(
        path for path in PACKAGE.rglob("*") if path.is_file() and "__pycache__" not in path.parts
    )


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _write_wheel(wheel_directory: str, contents: dict[str, bytes]) -> str:
    """Writes a wheel of ``contents`` (name in the wheel: bytes) and its metadata."""
    wheel_name = f"{NAME}-{VERSION}-{TAG}.whl"
    contents = {
        **contents,
        f"{DIST_INFO}/METADATA": METADATA.encode(),
        f"{DIST_INFO}/WHEEL": WHEEL.encode(),
        f"{DIST_INFO}/LICENSE": LICENSE.read_bytes(),
    }
    record = [_record_line(name, data) for name, data in contents.items()]
    record.append(f"{DIST_INFO}/RECORD,,")
    contents[f"{DIST_INFO}/RECORD"] = ("\n".join(record) + "\n").encode()
    with zipfile.ZipFile(Path(wheel_directory) / wheel_name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in contents.items():
            wheel.writestr(name, data)
    return wheel_name


def build_wheel(
    wheel_directory: str,
    config_settings: Optional[dict] = None,
    metadata_directory: Optional[str] = None,
) -> str:
    return _write_wheel(
        wheel_directory,
        {path.relative_to(PROJECT).as_posix(): path.read_bytes() for path in _package_files()},
    )


def build_editable(
    wheel_directory: str,
    config_settings: Optional[dict] = None,
    metadata_directory: Optional[str] = None,
) -> str:
    """`pip install -e ./python`: a path file puts this folder on the path, so the source
    tree is what is imported (and its build/ is where the library is looked for)."""
    return _write_wheel(wheel_directory, {f"{NAME}.pth": f"{PROJECT}\n".encode()})


def build_sdist(sdist_directory: str, config_settings: Optional[dict] = None) -> str:
    base = f"{NAME}-{VERSION}"
    files = _package_files() + [PROJECT / "pyproject.toml", Path(__file__).resolve()]
    with tarfile.open(Path(sdist_directory) / f"{base}.tar.gz", "w:gz") as archive:
        for path in files:
            archive.add(path, f"{base}/{path.relative_to(PROJECT).as_posix()}")
        archive.add(LICENSE, f"{base}/LICENSE")
        info = tarfile.TarInfo(f"{base}/PKG-INFO")
        data = METADATA.encode()
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    return f"{base}.tar.gz"
