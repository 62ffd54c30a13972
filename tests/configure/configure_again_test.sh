#!/usr/bin/env bash
# Configuring an unchanged tree again (as scripts/build.sh and scripts/demo.sh do every
# time) rewrites none of the files it generates, so that nothing is built again: only
# CMake's and ninja's own bookkeeping may change.
# usage: configure_again_test.sh SOURCE-DIR
set -euo pipefail
source=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$source" -B "$build" -G Ninja >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
touch "$build/.before"
sleep 1  # the second configure's writes get a later time stamp
cmake -S "$source" -B "$build" >>"$build/configure.log" 2>&1
# GoogleTest's lists of tests (*_include.cmake) are read by ctest alone.
rewritten=$(find "$build" -type f -newer "$build/.before" ! -path '*/CMakeFiles/*' \
  ! -name build.ninja ! -name CMakeCache.txt ! -name configure.log ! -name '*_include.cmake')
if [[ -n $rewritten ]]; then
  echo "configure again test: rewritten though nothing changed:" $rewritten >&2
  exit 1
fi
echo "configure again test: a second configure rewrote no generated file"
