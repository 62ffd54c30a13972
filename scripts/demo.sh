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
"$bin/driver/ozmira-driver" "$@" 2>"$log" &
driver=$!
stop_driver() {
  kill -TERM "$driver" 2>/dev/null || true
  wait "$driver" 2>/dev/null || true
}
trap 'stop_driver; rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The driver has its block up within a moment, or has said why not.
for _ in $(seq 50); do
  "$bin/cli/ozmira" status >/dev/null 2>&1 && break
  if ! kill -0 "$driver" 2>/dev/null; then
    echo "demo: the driver did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
"$bin/cli/ozmira" monitor
if ! kill -0 "$driver" 2>/dev/null; then
  echo "demo: the driver stopped early; its log:" >&2
  cat "$log" >&2
  exit 1
fi
