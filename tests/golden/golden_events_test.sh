#!/usr/bin/env bash
# The one event model across its readers: `ozmira events --json --follow`, the C++
# example (build/examples/events_cpp, on ozmira::EventStream) and the Python example
# (examples/events.py, on the package's own stream, with `for` and with `async for`
# under asyncio) watch the shipped recording
# tests/data/golden.ozrec replayed twice, the driver killed (kill -9) and started again
# under them each time, and must each print the lines of tests/data/golden-events.txt,
# times aside (and gaps, which only a loaded machine makes).
# usage: golden_events_test.sh BUILD-DIR SOURCE-DIR [--write]
set -euo pipefail
build=$1 source=$2 write=${3:-}
work=$(mktemp -d)
pids=()
driver=
cleanup() {
  [[ -n $driver ]] && kill -9 "$driver" 2>/dev/null
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "/dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "golden events: $*" >&2
  exit 1
}
export OZMIRA_NAMESPACE=ozgolden$$_ OZMIRA_PROFILE_DIR=$work OZMIRA_BUILD_DIR=$build
export PYTHONPATH=$source/python${PYTHONPATH:+:$PYTHONPATH}
unset DISPLAY
block=/dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData
recording=$source/tests/data/golden.ozrec
expected=$source/tests/data/golden-events.txt
# The recording's length: its quiet start, the events, and a second to spare.
length=7

# Starts a driver replaying the recording, once its block is there.
replay() {
  "$build/tools/driver/ozmira-driver" --replay "$recording" 2>>"$work/driver.log" &
  driver=$!
  for _ in $(seq 200); do
    [[ -e $block ]] && [[ $(stat -c %i "$block") != "${1:-}" ]] && return 0
    sleep 0.02
  done
  fail "the driver made no new block: $(cat "$work/driver.log")"
}
# Kills the driver as a crash would, leaving its block behind, and starts the next one.
crash_and_replay() {
  local old
  old=$(stat -c %i "$block")
  kill -9 "$driver"
  wait "$driver" 2>/dev/null || true
  replay "$old"
}

replay
readers=(tool cpp python python-asyncio)
"$build/tools/cli/ozmira" events --json --follow >"$work/tool.out" 2>"$work/tool.err" &
pids+=($!)
"$build/examples/events_cpp" >"$work/cpp.out" 2>"$work/cpp.err" &
pids+=($!)
python3 "$source/examples/events.py" >"$work/python.out" 2>"$work/python.err" &
pids+=($!)
python3 "$source/examples/events.py" --asyncio >"$work/python-asyncio.out" \
  2>"$work/python-asyncio.err" &
pids+=($!)
# Each reader has mapped the block before the events start.
for i in "${!readers[@]}"; do
  for _ in $(seq 500); do
    grep -q "${OZMIRA_NAMESPACE}OZ_SharedData" "/proc/${pids[i]}/maps" 2>/dev/null && break
    kill -0 "${pids[i]}" 2>/dev/null || fail "${readers[i]} ended: $(cat "$work/${readers[i]}.err")"
    sleep 0.02
  done
done
sleep 0.5
# Until every reader has printed `count` lines beside its gaps, or the recording's length
# where the lines are being written anew.
printed() {
  if [[ $write == --write ]]; then
    sleep "$length"
    return
  fi
  local count=$1 reader
  for reader in "${readers[@]}"; do
    for _ in $(seq 600); do
      (($(grep -vc '"kind":"gap"' "$work/$reader.out" || true) >= count)) && break
      sleep 0.05
    done
  done
}
# The expected lines of the first replay: up to the second restart.
first=$(($(grep -n -m2 '"kind":"driver-restarted"' "$expected" | tail -n1 | cut -d: -f1) - 1))
# Restarted under the readers: the recording from its start, twice.
crash_and_replay
printed "$first"
crash_and_replay
printed "$(wc -l <"$expected")"
# A line too many would come within the second the recording's length spares.
sleep 1
for pid in "${pids[@]}"; do kill -TERM "$pid"; done
for i in "${!readers[@]}"; do
  status=0
  wait "${pids[i]}" || status=$?
  ((status == 0)) || fail "${readers[i]} exited $status: $(cat "$work/${readers[i]}.err")"
done
pids=()

for reader in "${readers[@]}"; do
  sed -E 's/^\{"time":[0-9]+\.[0-9]{6},/{/' "$work/$reader.out" | grep -v '"kind":"gap"' \
    >"$work/$reader.lines" || true
done
if [[ $write == --write ]]; then
  cp "$work/tool.lines" "$expected"
  echo "golden events: wrote $expected"
fi
for reader in "${readers[@]}"; do
  diff -u "$expected" "$work/$reader.lines" >"$work/$reader.diff" ||
    fail "$reader differs from $expected:"$'\n'"$(cat "$work/$reader.diff")"
done
echo "golden events: the tool, the C++ and the Python readers print the expected lines"
