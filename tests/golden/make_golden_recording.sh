#!/usr/bin/env bash
# Makes tests/data/golden.ozrec again from tests/data/golden-scenario.txt: the driver
# plays the scenario at its default rate and `ozmira record` records seven seconds of it.
# Then write the expected lines again (tests/golden/golden_events_test.sh --write), and
# its text: `ozmira dump tests/data/golden.ozrec > tests/data/golden-dump.jsonl`.
# usage: make_golden_recording.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'kill "$driver" 2>/dev/null; wait "$driver" 2>/dev/null; rm -rf "$work"' EXIT
export OZMIRA_NAMESPACE=ozgoldenmake$$_ OZMIRA_PROFILE_DIR=$work
unset DISPLAY
"$build/tools/driver/ozmira-driver" --scenario "$source/tests/data/golden-scenario.txt" 2>/dev/null &
driver=$!
for _ in $(seq 100); do
  [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]] && break
  sleep 0.05
done
"$build/tools/cli/ozmira" record "$work/golden.ozrec" --seconds 7
mv "$work/golden.ozrec" "$source/tests/data/golden.ozrec"
