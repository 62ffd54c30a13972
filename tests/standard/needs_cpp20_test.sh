#!/bin/sh
# Each public header of the C++ API, compiled as C++17: the first error is the one that
# says C++20 is needed, and nothing else is said but the stop that follows it.
# Usage: needs_cpp20_test.sh CXX SOURCE_DIR
set -u
cxx=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for header in "$source_dir"/include/ozmira/*.hpp; do
  name=$(basename "$header")
  printf '#include <ozmira/%s>\n' "$name" >"$work/use.cpp"
  if "$cxx" -std=c++17 -fsyntax-only -I"$source_dir/include" "$work/use.cpp" \
    >"$work/out" 2>&1; then
    echo "FAIL $name: compiles as C++17"
    failed=1
    continue
  fi
  first=$(grep -m1 -E ': (fatal )?error:' "$work/out")
  case $first in
  *"the ozmira C++ API needs C++20"*) ;;
  *)
    echo "FAIL $name: the first error is not the standard's:"
    cat "$work/out"
    failed=1
    continue
    ;;
  esac
  # Besides it only the missing header that ends the compilation.
  if grep -E ': (fatal )?error:' "$work/out" | grep -v -e 'needs C++20' -e 'ozmira_needs_cpp20' |
    grep -q .; then
    echo "FAIL $name: more is said than the standard's error:"
    cat "$work/out"
    failed=1
    continue
  fi
  echo "ok   $name"
done
exit $failed
