#!/usr/bin/env bash
# Packs the Windows build of each architecture into a zip for application developers:
# bin/ (OzmiraDev.dll, ozmira.exe, ozmira-driver.exe), lib/ (OzmiraDev.lib for the
# platform's compiler, libOzmiraDev.dll.a for mingw-w64), include/ (OzmiraDev.h and the
# C++ API), LICENSE and a short README.txt. Then builds an application against the
# unpacked zip as a user would (docs/windows.md): the CMake project examples/windows with
# the mingw-w64 toolchain against each import library, and the one-line compiler command;
# each program must import OzmiraDev.dll.
#
#   scripts/windows-zip.sh [x86] [x64]      (both when none is named)
#
# The Windows builds must exist (scripts/windows-dll.sh makes them). Writes
# <Windows build>/OzmiraDev-VERSION-windows-ARCH.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows-architecture.sh"
version=$(sed -n 's/^#define OZMIRADEV_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' \
  "$root/include/OzmiraDev.h" | paste -sd.)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# imports_dll PROGRAM: whether the program imports OzmiraDev.dll. grep reads the whole
# listing (no -q), so that objdump never meets a closed pipe, which pipefail would take
# for a failure.
imports_dll() {
  "$triplet-objdump" -p "$1" | grep 'DLL Name: OzmiraDev.dll' >/dev/null || {
    echo "windows-zip: $1 does not import OzmiraDev.dll" >&2
    return 1
  }
}

# pack ARCH: the zip of one architecture, and the applications built against it.
pack() {
  windows_architecture "$1" || return 1
  local name=OzmiraDev-$version-windows-$1
  local stage=$work/$1/$name file
  mkdir -p "$stage/bin" "$stage/lib" "$stage/include"
  for file in OzmiraDev.dll ozmira.exe ozmira-driver.exe; do
    cp "$windows_build/$file" "$stage/bin/" || return 1
  done
  cp "$windows_build/OzmiraDev.lib" "$windows_build/libOzmiraDev.dll.a" "$stage/lib/" || return 1
  cp "$root/include/OzmiraDev.h" "$stage/include/"
  cp -r "$root/include/ozmira" "$stage/include/"
  cp "$root/LICENSE" "$stage/"
  sed "s/@VERSION@/$version/; s/@ARCH@/$1/" "$root/scripts/windows-zip-readme.txt" |
    sed 's/$/\r/' >"$stage/README.txt"
  (cd "$work/$1" && cmake -E tar cf "$windows_build/$name.zip" --format=zip "$name") || return 1
  echo "windows-zip: $windows_build/$name.zip"

  # As a user tries it: unpacked anew, then an application built against it.
  local unpacked=$work/$1/unpacked library
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$windows_build/$name.zip") || return 1
  for library in libOzmiraDev.dll.a OzmiraDev.lib; do
    cmake -S "$root/examples/windows" -B "$work/$1/app-$library" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DOZMIRADEV_DIR="$unpacked/$name" \
      -DOZMIRADEV_IMPORT_LIBRARY="$library" >"$work/$1/log" 2>&1 &&
      cmake --build "$work/$1/app-$library" >>"$work/$1/log" 2>&1 || {
      cat "$work/$1/log" >&2
      echo "windows-zip: the CMake project examples/windows does not build against" \
        "$library ($1)" >&2
      return 1
    }
    imports_dll "$work/$1/app-$library/position.exe" || return 1
  done
  "$triplet-gcc" -I "$unpacked/$name/include" "$root/examples/windows/position.c" \
    "$unpacked/$name/lib/OzmiraDev.lib" -o "$work/$1/position.exe" || return 1
  imports_dll "$work/$1/position.exe" || return 1
  echo "windows-zip: examples/windows built against the $1 zip (CMake with each import" \
    "library, and $triplet-gcc with OzmiraDev.lib)"
}

failed=()
for architecture in "${@:-${windows_architectures[@]}}"; do
  pack "$architecture" || failed+=("$architecture")
done
if ((${#failed[@]})); then
  echo "windows-zip: failed for: ${failed[*]}" >&2
  exit 1
fi
