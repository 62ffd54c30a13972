#!/usr/bin/env bash
# Builds the Windows programs (OzmiraDev.dll, ozmira-driver.exe, ozmira.exe and the test
# programs windows_*_test.exe) and runs every test program under Wine, in the private
# prefix of the build folder, on an Xvfb display of its own at 1024x768; then compares
# the DLL's pictures under Wine with the Linux build's (build/ or $OZMIRA_BUILD_DIR).
#
# Builds into build-win32/ (or $OZMIRA_WIN32_BUILD_DIR). Where Wine cannot run, it fails
# and says why. Exits non-zero when any program failed; all run all the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OZMIRA_WIN32_BUILD_DIR:-${OZMIRA_BUILD_DIR:-$root/build}-win32}
log=$(mktemp)
display_file=$(mktemp)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -f "$log" "$display_file"
}
trap cleanup EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DOZMIRA_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$log" 2>&1 &&
  cmake --build "$build" --parallel >"$log" 2>&1 || {
  cat "$log" >&2
  echo "windows-test: the Windows programs do not build (above)" >&2
  exit 1
}

: >"$log"
export OZMIRA_WINE_PREFIX=$build/wine-prefix
"$root/scripts/wine-prefix.sh" "$OZMIRA_WINE_PREFIX"

command -v Xvfb >/dev/null || {
  echo "windows-test: Xvfb is missing (scripts/setup.sh installs xvfb)" >&2
  exit 1
}
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $display_file ]] && break
  sleep 0.05
done
[[ -s $display_file ]] || {
  echo "windows-test: Xvfb did not start" >&2
  exit 1
}
export DISPLAY=:$(head -n1 "$display_file")

failed=()
for program in "$build"/windows_*_test.exe; do
  echo "== $(basename "$program") under Wine"
  "$root/scripts/wine-run.sh" --timeout 300 "$program" 2>&1 | tee -a "$log" ||
    failed+=("$(basename "$program")")
  # Whatever a program left running in the prefix (a driver, after a crash) goes with it.
  WINEPREFIX=$OZMIRA_WINE_PREFIX timeout 10 wineserver --kill >/dev/null 2>&1 || true
done

# Pixels against pixels: the pictures that the DLL draws under Wine against the Linux
# library's, on Xvfb screens of their own (tests/pictures/). The screenshots stay in
# <Linux build>/pictures/<size>/, and each picture's result is a line of the log.
pixels=${OZMIRA_BUILD_DIR:-$root/build}/tests/pixels_against_pixels_test
echo "== pixels against pixels"
if [[ -x $pixels ]]; then
  OZMIRA_WIN32_BUILD_DIR=$build timeout -k 5 600 "$pixels" 2>&1 | tee -a "$log" ||
    failed+=("pixels against pixels")
else
  echo "windows-test: $pixels is missing: build the Linux side first (scripts/build.sh)" >&2
  failed+=("pixels against pixels")
fi

# `ozmira.exe view` and the Windows driver under Wine, the Linux chromium connecting over
# loopback; its screenshot stays in <Windows build>/view/.
echo "== ozmira.exe view in chromium"
if (cd "$root/tests/view" && timeout -k 5 300 /usr/bin/python3 browser_test.py \
  "$build/ozmira.exe" "$build/ozmira-driver.exe" "$build/view/screenshot.png" --wine) 2>&1 |
  tee -a "$log"; then
  echo "[       OK ] ViewBrowser.UnderWine" | tee -a "$log"
else
  echo "[  FAILED  ] ViewBrowser.UnderWine (the test above)" | tee -a "$log"
  failed+=("ozmira.exe view in chromium")
fi

# The prefix's Wine server goes with the display.
WINEPREFIX=$OZMIRA_WINE_PREFIX timeout 10 wineserver --kill >/dev/null 2>&1 || true

# The count in ctest's words, so that CI adds it to the Linux tests'.
passes=$(grep -c '^\[       OK \]' "$log" || true)
failures=$(grep -c '^\[  FAILED  \] .*(' "$log" || true)
total=$((passes + failures))
echo "Windows test programs under Wine:"
echo "$((total ? 100 * passes / total : 0))% tests passed, $failures tests failed out of $total"
# The closing line: each behaviour checked against the DLL under Wine, by the test
# suites that check it.
behaviours=(
  "connection:Connection"
  "both failure boxes:FailureBoxes"
  "readings of the four handsets:Readings"
  "settings in the profile file:Settings"
  "buttons and averages:ButtonsAndAverages"
  "requests and switches:RequestsAndSwitches"
  "queries answered, late and never:Queries"
  "infrared and camera transfers with hostile lengths:Transfers"
  "key strokes:KeyEvents"
  "the driver following the cursor:FollowMouse"
  "calibration keep, discard, countdown, close and quit:Calibration CalibrationByTheTools"
  "same bits as Linux:SameBits"
  "ozmira.exe view in chromium:ViewBrowser"
)
summary=()
for entry in "${behaviours[@]}"; do
  name=${entry%%:*}
  verdict=passed
  for suite in ${entry#*:}; do
    if grep -q "^\[  FAILED  \] $suite\..*(" "$log"; then
      verdict=FAILED
    elif ! grep -q "^\[       OK \] $suite\." "$log" && [[ $verdict == passed ]]; then
      verdict="did not run"
    fi
  done
  summary+=("$name $verdict")
done
echo "windows-test: under Wine against OzmiraDev.dll: $(printf '%s, ' "${summary[@]}" | sed 's/, $//')"
if [[ " ${summary[*]} " == *" did not run"* ]]; then
  failed+=("a behaviour that did not run")
fi

if ((${#failed[@]})); then
  printf 'windows-test: failed under Wine: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "windows-test: every Windows test program passed under Wine"
