#!/usr/bin/env bash
# Runs one test of an application under a private driver: a namespace and a profile
# folder of its own (OZMIRA_NAMESPACE, OZMIRA_PROFILE_DIR), no display, the driver
# playing a scenario or a recording, and all of it gone afterwards. The test's exit
# status is this script's. Used by the CMake function ozmira_add_driver_test().
# The scenario's time begins when the test first connects, however late that is, and
# the test can drive the device through the FIFO named by OZMIRA_DRIVER_CONTROL, one
# command a line (docs/driver.md): echo 'press 0 centre' >"$OZMIRA_DRIVER_CONTROL".
# usage: ozmira-driver-test.sh DRIVER [--scenario FILE | --replay FILE] -- COMMAND [ARGUMENT...]
set -euo pipefail
driver=$1
shift
arguments=()
while (($#)) && [[ $1 != -- ]]; do
  arguments+=("$1")
  shift
done
[[ ${1:-} == -- ]] || { echo "ozmira-driver-test: no COMMAND after --" >&2; exit 2; }
shift
work=$(mktemp -d)
export OZMIRA_NAMESPACE=ozapptest$$_ OZMIRA_PROFILE_DIR=$work OZMIRA_DRIVER_CONTROL=$work/control
unset DISPLAY
cleanup() {
  "$driver" --stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$driver" --no-profile --start-on-connect --control "$OZMIRA_DRIVER_CONTROL" "${arguments[@]}" \
  --background >"$work/driver.pid" 2>"$work/driver.log" || {
  echo "ozmira-driver-test: the driver did not start: $(cat "$work/driver.log")" >&2
  exit 1
}
status=0
"$@" || status=$?
exit "$status"
