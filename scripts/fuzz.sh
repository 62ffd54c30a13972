#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (address and undefined-behaviour
# sanitizers on) into build-fuzz/ (or $OZMIRA_FUZZ_BUILD_DIR) and runs them.
#
#   scripts/fuzz.sh HARNESS SECONDS   run one harness for SECONDS
#   scripts/fuzz.sh all SECONDS       run every harness at once, SECONDS each
#   scripts/fuzz.sh list              name the harnesses
#
# A run first replays the seed corpus fuzz/corpus/HARNESS/ and what earlier runs found
# (build-fuzz/corpus/HARNESS/, where new inputs go; the seeds are never changed), then
# fuzzes. It prints one line per harness (executions, rate, corpus size) and exits
# non-zero when an input made a harness fail: the input is saved as
# build-fuzz/artifacts/HARNESS-crash-..., and `build-fuzz/fuzz/HARNESS_fuzz FILE` replays
# it. Extra libFuzzer options can be given in $OZMIRA_FUZZ_OPTIONS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OZMIRA_FUZZ_BUILD_DIR:-$root/build-fuzz}

usage() {
  echo "usage:" >&2
  sed -n '5,7s/^#//p' "$0" >&2
  exit 2
}

harnesses() {
  for source in "$root"/fuzz/*_fuzz.cpp; do
    basename "$source" _fuzz.cpp
  done
}

[[ $# -ge 1 ]] || usage
if [[ $1 == list ]]; then
  harnesses
  exit 0
fi
[[ $# -eq 2 && $2 =~ ^[0-9]+$ && $2 -gt 0 ]] || usage
seconds=$2
if [[ $1 == all ]]; then
  selected=($(harnesses))
elif [[ -f $root/fuzz/$1_fuzz.cpp ]]; then
  selected=("$1")
else
  echo "fuzz: no harness '$1'; there are: $(harnesses | tr '\n' ' ')" >&2
  exit 2
fi

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DOZMIRA_FUZZ=ON -DOZMIRA_WERROR=ON \
  -DOZMIRA_BUILD_TESTS=OFF -DOZMIRA_BUILD_TOOLS=OFF -DOZMIRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel --target "${selected[@]/%/_fuzz}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
mkdir -p "$build/logs" "$build/artifacts"

run() {
  local name=$1
  mkdir -p "$build/corpus/$name"
  # shellcheck disable=SC2086
  "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" ${OZMIRA_FUZZ_OPTIONS:-} \
    "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1
}

pids=()
for name in "${selected[@]}"; do
  run "$name" &
  pids+=($!)
done

status=0
printf '%-20s %8s %12s %10s %8s  %s\n' harness seconds executions "per second" corpus result
for i in "${!selected[@]}"; do
  name=${selected[$i]}
  log=$build/logs/$name.log
  result=passed
  wait "${pids[$i]}" || result=FAILED
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  corpus=$(ls "$build/corpus/$name" "$root/fuzz/corpus/$name" | grep -vc ':$\|^$' || true)
  printf '%-20s %8s %12s %10s %8s  %s\n' "$name" "$seconds" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$corpus" "$result"
  if [[ $result == FAILED ]]; then
    status=1
    echo "---- $name: $log" >&2
    grep -v '^#\|^INFO\|^ *"' "$log" | tail -40 >&2
  fi
done
exit $status
