#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/*_bench.cpp, see bench/CMakeLists.txt),
# after a word on the machine and on the size of the library. Each program ends with a
# table of ratios to its floors from its own run (medians of 9 repetitions, interleaved
# at random). Arguments go to each program, for example --benchmark_repetitions=15 or
# --benchmark_filter=OZ_GetX. Figures come from a Release build of their own, in
# build-release/ (or $OZMIRA_BENCH_BUILD_DIR), whatever the normal build's type.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BENCH_BUILD_DIR:-$root/build-release}
OZMIRA_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release \
  -DOZMIRA_BUILD_BENCHMARKS=ON >/dev/null

echo "== machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | xargs)"
library=$(readlink -f "$build/libOzmiraDev.so")
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$library"
echo "== libOzmiraDev.so: $(stat -c %s "$library") bytes, $(stat -c %s "$stripped") stripped"
size "$library"

status=0
for program in "$build"/bench/*_bench; do
  [[ -x $program ]] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
# `ozmira view`: its CPU per page and its page's delay, against the floors of the same run.
echo "== view_bench.py"
/usr/bin/python3 "$root/bench/view_bench.py" "$build" --seconds 10 || status=1
# Python's events(): its CPU over a minute at 60 Hz, against `ozmira events` beside it.
echo "== python_events_cpu.py"
PYTHONPATH=$root/python /usr/bin/python3 "$root/bench/python_events_cpu.py" "$build" || status=1
exit $status
