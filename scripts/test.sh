#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test twice:
# in the normal build (build/ or $OZMIRA_BUILD_DIR), with the Python package's tests
# against it, then in a build with the address and undefined-behaviour sanitizers
# (build-sanitize/, or $OZMIRA_BUILD_DIR-sanitize), where any bad memory access, leak or
# undefined behaviour fails the test; the programs whose tests run threads also in a
# build with the thread sanitizer (build-tsan/, or $OZMIRA_BUILD_DIR-tsan), where any
# data race fails them; then checks the Windows DLLs for x86 and x64, packs and tries
# their zips, and runs the Windows test programs of both architectures under Wine; last,
# that none of it wrote into the source tree.
# Exits non-zero when any of them failed; all run all the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${OZMIRA_BUILD_DIR:-$root/build}
failed=()
# The tests write only into temporary folders and the build folders: whatever the source
# tree shows after them that it did not show before, a test wrote (on a clean clone, as in
# CI, `git status --porcelain` stays empty).
tree_before=$(git -C "$root" status --porcelain 2>/dev/null || true)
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
# Threads: the test programs that run threads (a host calling the library from several
# at once, tests/concurrency_test.cpp, and the stand-in's queues and dialogs), built and
# run under the thread sanitizer, where any data race fails them. Only those: the others
# run one thread, where it finds nothing, and would double the time of this step.
thread_tests=($(cd "$root/tests" && grep -l 'std::thread' ./*_test.cpp platform/*_test.cpp |
  xargs -n1 basename | sed 's/\.cpp$//'))
tsan=$build-tsan
echo "== thread sanitizer build: $tsan (${thread_tests[*]})"
if cmake -S "$root" -B "$tsan" -G Ninja -DOZMIRA_WERROR=ON -DOZMIRA_THREAD_SANITIZER=ON \
  -DOZMIRA_BUILD_BENCHMARKS=OFF >/dev/null &&
  cmake --build "$tsan" --parallel --target "${thread_tests[@]}"; then
  for program in "${thread_tests[@]}"; do
    "$tsan/tests/$program" --gtest_brief=1 || failed+=("thread sanitizer: $program")
  done
else
  failed+=("thread sanitizer build")
fi

# The Windows check compares the DLL's resources with those of the normal build's library;
# then the Windows programs run their tests under Wine (never skipped: where Wine cannot
# run, that fails and says why).
echo "== Windows DLLs"
if OZMIRA_BUILD_DIR=$build "$root/scripts/windows-dll.sh"; then
  echo "== Windows zips"
  OZMIRA_BUILD_DIR=$build "$root/scripts/windows-zip.sh" || failed+=("Windows zips")
else
  failed+=("Windows DLL")
fi
echo "== Windows programs under Wine"
OZMIRA_BUILD_DIR=$build "$root/scripts/windows-test.sh" || failed+=("Windows tests under Wine")

tree_after=$(git -C "$root" status --porcelain 2>/dev/null || true)
written=$(comm -13 <(sort <<<"$tree_before") <(sort <<<"$tree_after"))
if [[ -n $written ]]; then
  printf 'test: the tests wrote into the source tree:\n%s\n' "$written" >&2
  failed+=("files written into the source tree")
fi

if ((${#failed[@]})); then
  printf 'test: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test: every build passed"
