#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
OZMIRA_BUILD_DIR=$build "$root/scripts/build.sh" -DOZMIRA_WERROR=ON
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
