#!/usr/bin/env bash
# run-with-driver.sh DRIVER PROGRAM [ARGUMENTS...]: runs an example against a driver of
# its own (a private block name and profile folder) and checks that it printed the
# handset's position every time and exited with status 0.
set -euo pipefail
driver=$1
shift
work=$(mktemp -d)
export OZMIRA_NAMESPACE="example$$_" OZMIRA_PROFILE_DIR="$work"
unset DISPLAY
"$driver" 2>"$work/driver.log" &
driver_pid=$!
trap 'kill "$driver_pid" 2>/dev/null; wait "$driver_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]] && break
  sleep 0.05
done
timeout 30 "$@" | tee "$work/out"
lines=$(grep -cE '^user [0-3]: x -?[0-9]+\.[0-9] y -?[0-9]+\.[0-9] buttons: ' "$work/out" || true)
if ((lines < 5 || lines != $(wc -l <"$work/out"))); then
  echo "run-with-driver: expected five or more position lines and nothing else" >&2
  exit 1
fi
