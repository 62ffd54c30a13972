#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
OZMIRA_BUILD_DIR=$build "$root/scripts/build.sh" -DOZMIRA_WERROR=ON
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600

# The 32-bit Windows DLL, when the cross toolchain is there (scripts/setup.sh installs it).
if command -v i686-w64-mingw32-g++ >/dev/null; then
  OZMIRA_BUILD_DIR=$build "$root/scripts/windows-dll.sh"
fi
