#!/usr/bin/env bash
# The main job: the simulated driver and the live monitor together. Ctrl-C or q ends
# both. Installs what is missing and builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
bin=${OZMIRA_BUILD_DIR:-$root/build}/tools

"$bin/driver/ozmira-driver" "$@" 2>/dev/null &
driver=$!
trap 'kill -TERM $driver 2>/dev/null; wait $driver 2>/dev/null || true' EXIT INT TERM
# Give the driver a moment to create its block.
for _ in $(seq 50); do
  "$bin/cli/ozmira" monitor --once >/dev/null 2>&1 && break
  sleep 0.1
done
"$bin/cli/ozmira" monitor
