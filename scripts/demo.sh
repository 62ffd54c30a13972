#!/usr/bin/env bash
# The main job: the simulated driver and the live monitor together. Ctrl-C or q ends
# both. Installs what is missing and builds first, showing the build's progress; the
# driver's log goes to a file, which is shown when the driver fails or stops early.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
echo "demo: building into $build"
"$root/scripts/build.sh"
bin=$build/tools

log=$(mktemp "${TMPDIR:-/tmp}/ozmira-driver.XXXXXX.log")
trap 'rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The driver returns once its block is up, or has said why not.
if ! "$bin/driver/ozmira-driver" --background "$@" 2>"$log" >/dev/null; then
  echo "demo: the driver did not start:" >&2
  cat "$log" >&2
  exit 1
fi
trap '"$bin/driver/ozmira-driver" --stop 2>/dev/null || true; rm -f "$log"' EXIT
"$bin/cli/ozmira" monitor
if ! "$bin/driver/ozmira-driver" --stop 2>/dev/null; then
  echo "demo: the driver stopped early; its log:" >&2
  cat "$log" >&2
  exit 1
fi
