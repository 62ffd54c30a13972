#!/usr/bin/env bash
# Cross-compiles OzmiraDev.dll for 32-bit Windows with the mingw-w64 toolchain and checks
# what can be checked without Windows: it compiles and links against the real headers
# and import libraries, exports exactly the listed names, imports only system DLLs, its
# import library serves a calling program, and it carries the calibration's resources,
# the same bytes as the Linux library's.
#
# The Linux build in build/ (or $OZMIRA_BUILD_DIR) must exist: its library holds the
# resources the DLL's must equal. Builds into the same path with -win32 appended (or
# $OZMIRA_WIN32_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${OZMIRA_BUILD_DIR:-$root/build}
build=${OZMIRA_WIN32_BUILD_DIR:-$linux_build-win32}
toolchain=i686-w64-mingw32
log=$(mktemp)
trap 'rm -f "$log"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DOZMIRA_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$log" 2>&1 || {
  cat "$log" >&2
  exit 1
}

if ! cmake --build "$build" --parallel >"$log" 2>&1; then
  # The linker names OZ_StopMotor by g++'s symbol.
  missing=$(sed -n 's/.*cannot export \([^:]*\): symbol not defined.*/\1/p' "$log" |
    sed 's/^_Z12OZ_StopMotorv$/OZ_StopMotor/' | sort -u)
  if [[ -n $missing ]]; then
    echo "windows-dll: OzmiraDev.dll cannot be linked: $(wc -l <<<"$missing") of the" \
      "$(grep -c '^OZ_' "$root/include/OzmiraDev.exports") exports are not defined:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    grep -E 'undefined reference|error:' "$log" | grep -vE 'cannot export|collect2' >&2 || true
  else
    cat "$log" >&2
  fi
  exit 1
fi

# The stand-in stays out of the Windows build: no source of it compiled, no header of it
# read by any object. And the seam stays in platform/win32.h: the system's code does not
# ask which platform it is built for.
if grep -q '/platform/posix/' "$build/compile_commands.json" ||
  ninja -C "$build" -t deps | grep -q '/platform/posix/'; then
  echo "windows-dll: the Windows build uses files of platform/posix/" >&2
  exit 1
fi
if grep -rnE '^\s*#\s*(if|elif).*(_WIN32|WIN32|__MINGW|_MSC_VER|__linux|__unix)' \
  "$root/shared" "$root/device" "$root/calibration" 2>/dev/null; then
  echo "windows-dll: platform conditionals in the system's code (above); the seam is" \
    "platform/win32.h" >&2
  exit 1
fi

# Programs that reference every export through the import library, as applications do:
# one in C++, and one in C, which reaches OZ_StopMotor through the header's declaration
# bound to the exported symbol.
consumer=$build/import-library-consumer
{
  echo '#include "OzmiraDev.h"'
  echo 'using Function = void (*)();'
  echo 'Function volatile functions[] = {'
  sed -n 's/^\(OZ_[A-Za-z0-9]*\)$/  reinterpret_cast<Function>(\&\1),/p' \
    "$root/include/OzmiraDev.exports"
  echo '};'
  echo 'int main() { return functions[0] == nullptr; }'
} >"$consumer.cpp"
"$toolchain-g++" -std=c++20 -I"$root/include" "$consumer.cpp" -o "$consumer.exe" \
  "$build/OzmiraDev.lib" -static
c_consumer=$build/import-library-c-consumer
{
  echo '#include "OzmiraDev.h"'
  echo 'typedef void (*Function)(void);'
  echo 'Function volatile functions[] = {'
  sed -n 's/^\(OZ_[A-Za-z0-9]*\)$/  (Function)\&\1,/p' "$root/include/OzmiraDev.exports"
  echo '};'
  echo 'int main(void) { return functions[0] == 0; }'
} >"$c_consumer.c"
"$toolchain-gcc" -std=c11 -Wall -Werror -I"$root/include" "$c_consumer.c" -o "$c_consumer.exe" \
  "$build/OzmiraDev.lib" -static

python3 "$root/scripts/windows-dll-check.py" --objdump "$toolchain-objdump" \
  --exports "$root/include/OzmiraDev.exports" --calls "$root/platform/win32.calls" --dll "$build/OzmiraDev.dll" \
  --nm "$toolchain-nm" --import-library "$build/OzmiraDev.lib" --consumer "$consumer.exe" --consumer "$c_consumer.exe" \
  --linux-library "$linux_build/libOzmiraDev.so"
