#!/usr/bin/env bash
# Checks the Python code with pyflakes and its types with mypy, installs the package as
# a user would (`pip install ./python`, into a fresh virtual environment, from no
# package index) and runs its tests against the normal build's library and a real
# ozmira-driver: build/ or $OZMIRA_BUILD_DIR, built first by scripts/build.sh or
# scripts/test.sh. The tests import the installed package, not the source tree. pytest
# comes from Debian's python3-pytest, so the interpreter is Debian's (/usr/bin/python3)
# unless $OZMIRA_PYTHON names another that has pytest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OZMIRA_BUILD_DIR:-$root/build}
python=${OZMIRA_PYTHON:-/usr/bin/python3}
venv=$build/python-venv

if ! "$python" -c 'import pytest' 2>/dev/null; then
  echo "python-test: $python has no pytest (scripts/setup.sh installs python3-pytest)" >&2
  exit 1
fi
"$python" -m pyflakes "$root/python" "$root/examples/position.py" "$root/examples/events.py"
"$python" -m mypy --strict --cache-dir "$build/mypy-cache" "$root/python/ozmira"
rm -rf "$venv"
"$python" -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --quiet --no-index --disable-pip-version-check "$root/python"

cd "$build"
echo "python-test: ozmira from $("$venv/bin/python" -c 'import ozmira; print(ozmira.__file__)')"
OZMIRA_LIBRARY=$build/libOzmiraDev.so OZMIRA_DRIVER=$build/tools/driver/ozmira-driver \
  OZMIRA_CLI=$build/tools/cli/ozmira \
  "$venv/bin/python" -m pytest -p no:cacheprovider -o console_output_style=classic \
  "$root/python/tests"
