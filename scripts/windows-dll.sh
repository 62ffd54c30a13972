#!/usr/bin/env bash
# Cross-compiles OzmiraDev.dll for 32-bit (x86) and 64-bit (x64) Windows with the
# mingw-w64 toolchains and checks each of them for what can be checked without Windows:
# it compiles and links against the real headers and import libraries, exports exactly
# the listed names, imports only system DLLs, its import library serves a calling
# program, and it carries the calibration's resources, the same bytes as the Linux
# library's.
#
#   scripts/windows-dll.sh [x86] [x64]      (both when none is named)
#
# The Linux build in build/ (or $OZMIRA_BUILD_DIR) must exist: its library holds the
# resources the DLL's must equal. Builds into the same path with -win32 (x86) or -win64
# (x64) appended (or $OZMIRA_WIN32_BUILD_DIR, $OZMIRA_WIN64_BUILD_DIR). Checks every
# architecture asked for and exits non-zero when any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows-architecture.sh"
linux_build=${OZMIRA_BUILD_DIR:-$root/build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# check_dll ARCH: builds and checks one architecture's DLL.
check_dll() {
  windows_architecture "$1" || return 1
  local build=$windows_build toolchain=$triplet
  echo "== OzmiraDev.dll for $1 ($build)"
  if ! windows_build_architecture "$log"; then
    # The linker names OZ_StopMotor by g++'s symbol.
    missing=$(sed -n 's/.*cannot export \([^:]*\): symbol not defined.*/\1/p' "$log" |
      sed 's/^_Z12OZ_StopMotorv$/OZ_StopMotor/' | sort -u)
    if [[ -n $missing ]]; then
      echo "windows-dll: OzmiraDev.dll ($1) cannot be linked: $(wc -l <<<"$missing") of" \
        "the $(grep -c '^OZ_' "$root/include/OzmiraDev.exports") exports are not defined:" >&2
      sed 's/^/  /' <<<"$missing" >&2
      grep -E 'undefined reference|error:' "$log" | grep -vE 'cannot export|collect2' >&2 || true
    else
      cat "$log" >&2
    fi
    return 1
  fi

  # The stand-in stays out of the Windows build: no source of it compiled, no header of
  # it read by any object.
  if grep -q '/platform/posix/' "$build/compile_commands.json" ||
    ninja -C "$build" -t deps | grep '/platform/posix/' >/dev/null; then
    echo "windows-dll: the Windows build ($1) uses files of platform/posix/" >&2
    return 1
  fi

  # Programs that reference every export through the import libraries, as applications
  # do: one in C++ and one in C, which reaches OZ_StopMotor through the header's
  # declaration bound to the exported symbol, linked by the toolchain's default compilers
  # against libOzmiraDev.dll.a; and the C++ one compiled and linked as the platform's
  # compiler and linker do it, by their clang and lld stand-ins with the same command
  # lines (cl, link), against OzmiraDev.lib.
  local consumer=$build/import-library-consumer target
  {
    echo '#include "OzmiraDev.h"'
    echo 'using Function = void (*)();'
    echo 'Function volatile functions[] = {'
    sed -n 's/^\(OZ_[A-Za-z0-9]*\)$/  reinterpret_cast<Function>(\&\1),/p' \
      "$root/include/OzmiraDev.exports"
    echo '};'
    echo 'int main() { return functions[0] == nullptr; }'
  } >"$consumer.cpp"
  {
    echo '#include "OzmiraDev.h"'
    echo 'typedef void (*Function)(void);'
    echo 'Function volatile functions[] = {'
    sed -n 's/^\(OZ_[A-Za-z0-9]*\)$/  (Function)\&\1,/p' "$root/include/OzmiraDev.exports"
    echo '};'
    echo 'int main(void) { return functions[0] == 0; }'
  } >"$consumer.c"
  "$toolchain-g++" -std=c++20 -I"$root/include" "$consumer.cpp" -o "$consumer-g++.exe" \
    "$build/libOzmiraDev.dll.a" -static || return 1
  "$toolchain-gcc" -std=c11 -Wall -Werror -I"$root/include" "$consumer.c" \
    -o "$consumer-gcc.exe" "$build/libOzmiraDev.dll.a" -static || return 1
  target=${triplet%%-*}-pc-windows-msvc
  clang --driver-mode=cl --target="$target" /nologo /c /std:c++20 -I"$root/include" \
    /Fo"$consumer-cl.obj" -- "$consumer.cpp" || return 1
  # No C runtime to link: the program is only read, never run.
  lld-link /nologo /entry:main /subsystem:console /nodefaultlib "$consumer-cl.obj" \
    "$build/OzmiraDev.lib" /out:"$consumer-cl.exe" || return 1

  # The C++ API's headers build with both thread models of the toolchain's compiler.
  local model
  printf '%s\n' '#include <ozmira/ozmira.hpp>' \
    'int main() { auto device = ozmira::Device::connect(); if (!device) return 1;' \
    '  return static_cast<int>(device->calibrate().outcome); }' >"$build/cpp-api-consumer.cpp"
  for model in win32 posix; do
    "$toolchain-g++-$model" -std=c++20 -Wall -Wextra -Werror -I"$root/include" \
      "$build/cpp-api-consumer.cpp" -o "$build/cpp-api-consumer-$model.exe" \
      "$build/libOzmiraDev.dll.a" -static || {
      echo "windows-dll: the C++ API does not build with $toolchain-g++-$model" >&2
      return 1
    }
  done
  echo "C++ API: builds with $toolchain-g++-win32 and $toolchain-g++-posix"

  python3 "$root/scripts/windows-dll-check.py" --architecture "$1" \
    --objdump "$toolchain-objdump" --nm "$toolchain-nm" \
    --exports "$root/include/OzmiraDev.exports" --calls "$root/platform/win32.calls" \
    --dll "$build/OzmiraDev.dll" \
    --import-library "$build/OzmiraDev.lib" --import-library "$build/libOzmiraDev.dll.a" \
    --consumer "$consumer-g++.exe" --consumer "$consumer-gcc.exe" --consumer "$consumer-cl.exe" \
    --linux-library "$linux_build/libOzmiraDev.so"
}

# The seam stays in platform/win32.h: the system's code does not ask which platform it
# is built for.
if grep -rnE '^\s*#\s*(if|elif).*(_WIN32|WIN32|__MINGW|_MSC_VER|__linux|__unix)' \
  "$root/shared" "$root/device" "$root/calibration" 2>/dev/null; then
  echo "windows-dll: platform conditionals in the system's code (above); the seam is" \
    "platform/win32.h" >&2
  exit 1
fi

failed=()
for architecture in "${@:-${windows_architectures[@]}}"; do
  check_dll "$architecture" || failed+=("$architecture")
done
if ((${#failed[@]})); then
  echo "windows-dll: OzmiraDev.dll failed its check for: ${failed[*]}" >&2
  exit 1
fi
