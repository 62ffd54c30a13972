#!/usr/bin/env bash
# Runs one test of an application under a private driver: a namespace and a profile
# folder of its own (OZMIRA_NAMESPACE, OZMIRA_PROFILE_DIR), no display, the driver
# playing a scenario or a recording, and all of it gone afterwards. The test's exit
# status is this script's. Used by the CMake function ozmira_add_driver_test().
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
export OZMIRA_NAMESPACE=ozapptest$$_ OZMIRA_PROFILE_DIR=$work
unset DISPLAY
cleanup() {
  "$driver" --stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$driver" --no-profile "${arguments[@]}" --background >"$work/driver.pid" 2>"$work/driver.log" || {
  echo "ozmira-driver-test: the driver did not start: $(cat "$work/driver.log")" >&2
  exit 1
}
status=0
"$@" || status=$?
exit "$status"
