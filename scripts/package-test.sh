#!/usr/bin/env bash
# Builds the Debian packages (cmake/Packaging.cmake: libozmiradev1, libozmiradev-dev,
# ozmira-tools, python3-ozmira) into build-package/ (or $OZMIRA_BUILD_DIR-package),
# checks them with lintian (any error fails), installs them with apt-get as a user would,
# builds the outside programs of tests/install/consumer against the installed packages
# (CMake's find_package, pkg-config for the shared and for the static library, the C++
# API) and runs them, and the Python package from the system's interpreter, against the
# installed driver with no LD_LIBRARY_PATH; then removes the packages and checks that
# nothing of them is left: no file they held, nothing named after them in /usr or /etc
# (the Python package's compiled bytecode among it).
#
# It changes the system's packages, so it runs as root only, and refuses to start while
# any of the four is installed already; whatever happens, it removes what it installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OZMIRA_BUILD_DIR:-$root/build}-package
packages=(libozmiradev1 libozmiradev-dev ozmira-tools python3-ozmira)
work=$(mktemp -d)
installed= driver=
fail() {
  echo "package-test: $*" >&2
  exit 1
}
cleanup() {
  [[ -n $driver ]] && kill "$driver" 2>/dev/null && wait "$driver" 2>/dev/null
  if [[ -n $installed ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[[ $(id -u) -eq 0 ]] || fail "installs system packages, so it runs as root only"
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
    fail "$package is installed already: remove it first (apt-get purge $package)"
  fi
done
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh installs it)"

echo "== packages: building in $build"
rm -f "$build"/*.deb
cmake -S "$root" -B "$build" -G Ninja -DOZMIRA_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_TYPE=Release -DOZMIRA_WERROR=ON -DOZMIRA_BUILD_TESTS=OFF \
  -DOZMIRA_BUILD_BENCHMARKS=OFF >"$work/log" 2>&1 &&
  cmake --build "$build" --parallel >>"$work/log" 2>&1 &&
  (cd "$build" && cpack -G DEB) >>"$work/log" 2>&1 || {
  cat "$work/log" >&2
  fail "the packages do not build (above)"
}
debs=()
for package in "${packages[@]}"; do
  deb=$(ls "$build/${package}"_*.deb 2>/dev/null) || fail "cpack made no package $package"
  debs+=("$deb")
done

echo "== lintian"
# lintian warns when run as root; that line is not about the packages.
lintian "${debs[@]}" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian" || true
if grep -q '^E: ' "$work/lintian"; then
  fail "lintian reports errors (above)"
fi
echo "lintian: $(grep -c '^E: ' "$work/lintian" || true) errors," \
  "$(grep -c '^W: ' "$work/lintian" || true) warnings"

echo "== apt-get install ./*.deb"
installed=yes
(cd "$build" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  "${debs[@]/#$build/.}") >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get install failed (above)"
}

echo "== outside programs against the installed packages"
unset LD_LIBRARY_PATH OZMIRA_LIBRARY OZMIRA_BUILD_DIR PKG_CONFIG_PATH
export OZMIRA_NAMESPACE=ozpackage$$_ OZMIRA_PROFILE_DIR=$work/profile DISPLAY=
consumer=$root/tests/install/consumer
cmake -S "$consumer" -B "$work/by-cmake" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/by-cmake" >>"$work/cmake.log" 2>&1 ||
  fail "find_package build failed: $(cat "$work/cmake.log")"
# shellcheck disable=SC2046 # pkg-config's words are separate arguments
cc -Wall -Werror "$consumer/consumer.c" $(pkg-config --cflags --libs ozmiradev) \
  -o "$work/by-pkg-config" || fail "pkg-config build failed"
# shellcheck disable=SC2046
cc -Wall -Werror "$consumer/consumer.c" $(pkg-config --cflags --libs ozmiradev-static) \
  -o "$work/static-by-pkg-config" || fail "pkg-config build with the static library failed"
readelf -d "$work/static-by-pkg-config" | grep libOzmiraDev >/dev/null &&
  fail "the program of ozmiradev-static.pc needs the shared library"
# shellcheck disable=SC2046
c++ -std=c++20 -Wall -Wextra -Werror "$consumer/consumer.cpp" \
  $(pkg-config --cflags --libs ozmiradev) -o "$work/cpp-by-pkg-config" ||
  fail "pkg-config build of the C++ API failed"

/usr/bin/ozmira-driver --rate 100 --scenario /usr/share/ozmira/scenarios/calibrate.txt \
  2>"$work/driver.log" &
driver=$!
for _ in $(seq 100); do
  [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]] && break
  sleep 0.05
done
ozmira status >"$work/status.out" || fail "ozmira status exits $?: $(cat "$work/status.out")"
version=$(ozmira --version)
expected=$(printf 'OzmiraDev %s\ncurrent user 0\nmotor stop returned 1' "${version#ozmira }")
for program in by-cmake/consumer by-cmake/consumer_static by-pkg-config static-by-pkg-config; do
  output=$("$work/$program") || fail "$program exits $?"
  [[ $output == "$expected" ]] || fail "$program printed: $output"
done
for program in by-cmake/consumer_cpp cpp-by-pkg-config; do
  output=$("$work/$program") || fail "$program exits $?"
  [[ $output == "current user 0, consistent" ]] || fail "$program printed: $output"
done
# The system's interpreter, from a folder outside the source tree.
output=$(cd "$work" && /usr/bin/python3 -c 'import ozmira
print(ozmira.load_library().path)
print("current user", ozmira.Device().current_user)') || fail "the Python package fails"
[[ $output == "/usr/lib/x86_64-linux-gnu/libOzmiraDev.so.1"*"current user 0" ]] ||
  fail "the Python package printed: $output"
echo "outside programs: C by find_package (shared and static), by ozmiradev.pc and by" \
  "ozmiradev-static.pc, the C++ API by find_package and by pkg-config, and Python: all ran"
kill "$driver" && wait "$driver" 2>/dev/null || true
driver=

echo "== apt-get purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt-get purge failed (above)"
}
installed=
for deb in "${debs[@]}"; do
  dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | grep -v '/$'
done | while read -r file; do
  if [[ -e $file || -L $file ]]; then echo "$file"; fi
done >"$work/left"
find /usr /etc -xdev -iname '*ozmira*' >>"$work/left"
if [[ -s $work/left ]]; then
  cat "$work/left" >&2
  fail "the removal left these behind (above)"
fi
echo "package-test: built, lintian-clean of errors, installed, used from outside and" \
  "removed without a trace: ${packages[*]}"
