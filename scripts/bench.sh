#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/*_bench.cpp). Arguments go to each
# program, for example --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
OZMIRA_BUILD_DIR=$build "$root/scripts/build.sh" -DOZMIRA_BUILD_BENCHMARKS=ON >/dev/null
status=0
for program in "$build"/bench/*_bench; do
  [[ -x $program ]] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
