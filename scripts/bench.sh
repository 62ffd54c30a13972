#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/*_bench.cpp, see bench/CMakeLists.txt)
# and the Python benchmarks (bench/python_getter_bench.py against a driver of its own,
# bench/view_bench.py, bench/python_events_cpu.py), three times over ($OZMIRA_BENCH_RUNS), then writes
# docs/performance.md from those runs (scripts/performance_page.py, with the prose of
# bench/performance.md.in): each ratio beside its floor, the median of the runs with
# their lowest and highest, the machine and the date. Each program ends with a table of
# ratios to its floors from its own run (medians of 9 repetitions, interleaved at random).
# Arguments go to each C++ program, for example --benchmark_filter=OZ_GetX; such a run
# measures only part, so it leaves the page as it is. Figures come from a Release build
# of their own, in build-release/ (or $OZMIRA_BENCH_BUILD_DIR), whatever the normal
# build's type. Exit status 1 when a program failed or the page could not be written.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BENCH_BUILD_DIR:-$root/build-release}
runs=${OZMIRA_BENCH_RUNS:-3}
OZMIRA_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release \
  -DOZMIRA_BUILD_BENCHMARKS=ON >/dev/null

machine="$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | xargs)"
echo "== machine: $machine"
library=$(readlink -f "$build/libOzmiraDev.so")
results=$(mktemp -d)
driver_pid=
# Whatever the outcome: the driver of the Python benchmark stops, the runs' files go.
cleanup() {
  if [[ -n $driver_pid ]]; then kill "$driver_pid" 2>/dev/null || true; fi
  rm -rf "$results"
}
trap cleanup EXIT
strip -o "$results/stripped" "$library"
sizes=$(size "$library" | awk 'NR == 2 { print "text " $1 ", data " $2 ", bss " $3 " bytes" }')
library_line="$(stat -c %s "$library") bytes, $(stat -c %s "$results/stripped") stripped; $sizes"
echo "== libOzmiraDev.so: $library_line"

# The Python reading against a driver of its own, in a namespace of its own.
python_getter_bench() {
  local space=ozbench$$_
  driver_pid=$(OZMIRA_NAMESPACE=$space "$build/tools/driver/ozmira-driver" --background \
    --no-profile) || return 1
  local status=0
  OZMIRA_NAMESPACE=$space OZMIRA_LIBRARY=$build/libOzmiraDev.so PYTHONPATH=$root/python \
    /usr/bin/python3 "$root/bench/python_getter_bench.py" || status=1
  kill "$driver_pid" 2>/dev/null || true
  driver_pid=
  return $status
}

status=0
for ((run = 1; run <= runs; ++run)); do
  export OZBENCH_RESULTS=$results/run$run.tsv
  : >"$OZBENCH_RESULTS"
  for program in "$build"/bench/*_bench; do
    [[ -x $program ]] || continue
    echo "== run $run of $runs: $(basename "$program")"
    "$program" "$@" || status=1
  done
  echo "== run $run of $runs: python_getter_bench.py"
  python_getter_bench || status=1
  # `ozmira view`: its CPU per page and its page's delay, against the floors of the same run.
  echo "== run $run of $runs: view_bench.py"
  /usr/bin/python3 "$root/bench/view_bench.py" "$build" --seconds 10 || status=1
  # Python's events(): its CPU over a minute at 60 Hz, against `ozmira events` beside it.
  echo "== run $run of $runs: python_events_cpu.py"
  PYTHONPATH=$root/python /usr/bin/python3 "$root/bench/python_events_cpu.py" "$build" || status=1
done
unset OZBENCH_RESULTS

if (($# > 0)); then
  echo "== docs/performance.md left as it is: these runs measured only part"
else
  runs_files=()
  for ((run = 1; run <= runs; ++run)); do runs_files+=("$results/run$run.tsv"); done
  if /usr/bin/python3 "$root/scripts/performance_page.py" "$root/bench/performance.md.in" \
    "$root/docs/performance.md" "$machine" "$library_line" "${runs_files[@]}"; then
    echo "== docs/performance.md written from these $runs runs"
  else
    status=1
  fi
fi
exit $status
