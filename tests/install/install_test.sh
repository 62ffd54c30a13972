#!/usr/bin/env bash
# Installs the build into a fresh temporary prefix, as a user would (stripped), and uses
# it from outside: a C program built four ways (CMake's find_package with the shared and
# with the static library, pkg-config, plain -lOzmiraDev) and one of the header-only C++
# API built two ways run against the installed driver, and the installed tools start
# without LD_LIBRARY_PATH and find their scenarios, man pages and completion; the examples
# build on their own and register their test.
# usage: install_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
driver=
cleanup() {
  [[ -n $driver ]] && kill "$driver" 2>/dev/null && wait "$driver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}
unset LD_LIBRARY_PATH
export OZMIRA_NAMESPACE=ozinstall$$_ OZMIRA_PROFILE_DIR=$work/profile DISPLAY=
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"

pc=$(find "$prefix" -name ozmiradev.pc)
[[ -n $pc ]] || fail "no ozmiradev.pc under the prefix"
export PKG_CONFIG_PATH=${pc%/*}
[[ $(pkg-config --variable=prefix ozmiradev) == "$prefix" ]] ||
  fail "ozmiradev.pc names the prefix $(pkg-config --variable=prefix ozmiradev)"
libdir=$(pkg-config --variable=libdir ozmiradev)
[[ -e $libdir/libOzmiraDev.so ]] || fail "ozmiradev.pc's libdir $libdir has no library"

version=$("$prefix/bin/ozmira" --version) || fail "the installed ozmira does not start"
[[ $version == "ozmira $(pkg-config --modversion ozmiradev)" ]] ||
  fail "ozmira --version says '$version', ozmiradev.pc $(pkg-config --modversion ozmiradev)"
[[ $("$prefix/bin/ozmira-driver" --version) == "ozmira-driver ${version#ozmira }" ]] ||
  fail "ozmira-driver --version differs from ozmira's"

cmp -s "$source/LICENSE" "$prefix/share/doc/ozmiradev/LICENSE" ||
  fail "the licence is not installed in share/doc/ozmiradev/"
consumer=$source/tests/install/consumer
cmake -S "$consumer" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/by-cmake" >>"$work/cmake.log" 2>&1 ||
  fail "find_package build failed: $(cat "$work/cmake.log")"
# shellcheck disable=SC2046 # pkg-config's words are separate arguments
cc -Wall -Werror "$consumer/consumer.c" $(pkg-config --cflags --libs ozmiradev) \
  -o "$work/by-pkg-config" || fail "pkg-config build failed"
cc -Wall -Werror "$consumer/consumer.c" -I"$prefix/include" -L"$libdir" -lOzmiraDev \
  -o "$work/by-hand" || fail "plain -lOzmiraDev build failed"
# shellcheck disable=SC2046 # pkg-config's words are separate arguments
c++ -std=c++20 -Wall -Wextra -Werror "$consumer/consumer.cpp" $(pkg-config --cflags --libs ozmiradev) \
  -o "$work/cpp-by-pkg-config" || fail "pkg-config build of the C++ API failed"

scenario=$prefix/share/ozmira/scenarios/calibrate.txt
[[ -f $scenario ]] || fail "the scenarios are not installed"
"$prefix/bin/ozmira-driver" --rate 100 --scenario "$scenario" 2>"$work/driver.log" &
driver=$!
for _ in $(seq 100); do
  [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]] && break
  sleep 0.05
done
"$prefix/bin/ozmira" status >"$work/status.out" ||
  fail "ozmira status exits $?: $(cat "$work/status.out")"

expected=$(printf 'OzmiraDev %s\ncurrent user 0\nmotor stop returned 1' "${version#ozmira }")
stops=0
# The static library's program carries the library inside.
readelf -d "$work/by-cmake/consumer_static" | grep 'libOzmiraDev' >/dev/null &&
  fail "the program linked with OzmiraDev::OzmiraDevStatic needs the shared library"
for program in by-cmake/consumer by-cmake/consumer_static by-pkg-config by-hand; do
  # CMake's build gives its program a runpath; the other two get the library's folder.
  output=$(LD_LIBRARY_PATH=$libdir "$work/$program") || fail "$program exits $?"
  [[ $output == "$expected" ]] || fail "$program printed: $output"
  # Each stop reaches the driver before the next program raises the flag again.
  stops=$((stops + 1))
  for _ in $(seq 100); do
    (($(grep -c 'motor stop$' "$work/driver.log") == stops)) && break
    sleep 0.05
  done
  (($(grep -c 'motor stop$' "$work/driver.log") == stops)) ||
    fail "the driver did not see $program's motor stop: $(cat "$work/driver.log")"
done

for program in by-cmake/consumer_cpp cpp-by-pkg-config; do
  output=$(LD_LIBRARY_PATH=$libdir "$work/$program") || fail "$program exits $?"
  [[ $output == "current user 0, consistent" ]] || fail "$program printed: $output"
done

for page in ozmira ozmira-driver; do
  file=$prefix/share/man/man1/$page.1
  [[ -f $file ]] || fail "no man page $page(1)"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man $page fails"
  [[ -z $warnings ]] || fail "man $page warns: $warnings"
done
for command in ozmira ozmira-driver; do
  [[ -f $prefix/share/bash-completion/completions/$command ]] ||
    fail "no bash completion for $command"
done
# The completion offers commands, options, setting keys and key names, asking the
# programs for their words.
completions=$prefix/share/bash-completion/completions/ozmira
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$(complete -p "${1##*/}" | awk "{print \$3}")"; echo "${COMPREPLY[*]}"' _ "$completions" "$@"
}
tool=$prefix/bin/ozmira
[[ $(complete_line "$tool" st) == status ]] || fail "completion of 'st': $(complete_line "$tool" st)"
[[ $(complete_line "$tool" settings set sub) == SubframeInterpolation ]] ||
  fail "completion of a setting key: $(complete_line "$tool" settings set sub)"
[[ $(complete_line "$tool" key ctrl+sh) == "ctrl+shift ctrl+Shift_L ctrl+Shift_R" ]] ||
  fail "completion of a key name: $(complete_line "$tool" key ctrl+sh)"
[[ $(complete_line "$tool" monitor --in) == --interval ]] || fail "completion of an option"
[[ $(complete_line "$tool" query pressed ce) == "centre center" ]] ||
  fail "completion of a button name: $(complete_line "$tool" query pressed ce)"
[[ -z $(complete_line "$tool" monitor --interval '') ]] || fail "completion of an option's value"
[[ $(complete_line "$prefix/bin/ozmira-driver" --sc) == --scenario ]] ||
  fail "completion of the driver's options"
commands=$("$prefix/bin/ozmira" help | awk '/^  [a-z]/ {print $1}' | tr '\n' ' ')
[[ "$(complete_line "$tool" '')" == "${commands% } --version --help" ]] ||
  fail "the completion's commands differ from the tool's: $(complete_line "$tool" '')"
keys=$("$prefix/bin/ozmira" settings | awk '{print $1}' | tr '\n' ' ')
[[ "$(complete_line "$tool" settings get '')" == "${keys% }" ]] ||
  fail "the completion's setting keys differ from the tool's: $(complete_line "$tool" settings get '')"
# The examples built on their own, the README's way, register their test.
cmake -S "$source/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/examples.log" 2>&1 && cmake --build "$work/examples" >>"$work/examples.log" 2>&1 ||
  fail "the examples do not build on their own: $(cat "$work/examples.log")"
ctest --test-dir "$work/examples" -N | grep 'example_button_handling_test$' >/dev/null ||
  fail "the examples built on their own register no test: $(ctest --test-dir "$work/examples" -N)"
echo "install test: $prefix works from outside"
