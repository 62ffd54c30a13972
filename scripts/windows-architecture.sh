# The two Windows architectures the scripts build and run, sourced by windows-dll.sh and
# windows-test.sh:
#
#   windows_architecture ARCH    sets toolchain_file, triplet, windows_build, wine_arch
#
# ARCH is x86 (32-bit, build-win32/ or $OZMIRA_WIN32_BUILD_DIR) or x64 (64-bit,
# build-win64/ or $OZMIRA_WIN64_BUILD_DIR); the build folders sit beside the Linux build
# (build/ or $OZMIRA_BUILD_DIR). Both need $root, the source tree.
windows_architectures=(x86 x64)

windows_architecture() {
  local linux_build=${OZMIRA_BUILD_DIR:-$root/build}
  case $1 in
  x86)
    toolchain_file=$root/cmake/mingw-i686.cmake triplet=i686-w64-mingw32 wine_arch=win32
    windows_build=${OZMIRA_WIN32_BUILD_DIR:-$linux_build-win32}
    ;;
  x64)
    toolchain_file=$root/cmake/mingw-x86_64.cmake triplet=x86_64-w64-mingw32 wine_arch=win64
    windows_build=${OZMIRA_WIN64_BUILD_DIR:-$linux_build-win64}
    ;;
  *)
    echo "$(basename "$0"): no Windows architecture '$1' (x86 or x64)" >&2
    return 1
    ;;
  esac
}

# Configures and builds one architecture's Windows programs into $windows_build, with
# the output of both steps in the file LOG; the status says whether both succeeded.
windows_build_architecture() {
  cmake -S "$root" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DOZMIRA_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$1" 2>&1 &&
    cmake --build "$windows_build" --parallel >>"$1" 2>&1
}
