#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test three
# times: in the normal build (build/ or $OZMIRA_BUILD_DIR), with the Python package's
# tests against it, then in a build with the address and undefined-behaviour sanitizers
# (build-sanitize/, or $OZMIRA_BUILD_DIR-sanitize), where any bad memory access, leak or
# undefined behaviour fails the test, then in a build with the thread sanitizer
# (build-tsan/, or $OZMIRA_BUILD_DIR-tsan), where any data race does; then checks the
# 32-bit Windows DLL and runs the Windows test programs under Wine.
# Exits non-zero when any of them failed; all run all the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
failed=()
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# build_and_test NAME DIR CMAKE-ARGUMENTS...
build_and_test() {
  local name=$1 dir=$2
  shift 2
  echo "== $name build: $dir"
  if ! OZMIRA_BUILD_DIR=$dir "$root/scripts/build.sh" -DOZMIRA_WERROR=ON "$@"; then
    failed+=("$name build")
    return
  fi
  (cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) ||
    failed+=("$name tests")
}

build_and_test normal "$build"
# The Python package over the normal build's library (a sanitized library cannot be
# loaded into an interpreter that is not).
echo "== Python package"
OZMIRA_BUILD_DIR=$build "$root/scripts/python-test.sh" || failed+=("Python tests")
build_and_test sanitizer "$build-sanitize" -DOZMIRA_SANITIZE=ON -DOZMIRA_BUILD_BENCHMARKS=OFF
# Threads: a host calls the library from several at once (tests/concurrency_test.cpp);
# every access that another thread could see half done fails its test.
build_and_test "thread sanitizer" "$build-tsan" -DOZMIRA_THREAD_SANITIZER=ON \
  -DOZMIRA_BUILD_BENCHMARKS=OFF

# The Windows check compares the DLL's resources with those of the normal build's library;
# then the Windows programs run their tests under Wine (never skipped: where Wine cannot
# run, that fails and says why).
echo "== Windows DLL"
OZMIRA_BUILD_DIR=$build "$root/scripts/windows-dll.sh" || failed+=("Windows DLL")
echo "== Windows programs under Wine"
OZMIRA_BUILD_DIR=$build "$root/scripts/windows-test.sh" || failed+=("Windows tests under Wine")

if ((${#failed[@]})); then
  printf 'test: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test: every build passed"
