#!/usr/bin/env bash
# Builds the Windows programs (OzmiraDev.dll, ozmira-driver.exe, ozmira.exe and the test
# programs windows_*_test.exe) for x86 and x64 and runs every test program under Wine,
# each architecture in the private prefix of its build folder (32-bit for x86, 64-bit for
# x64), on an Xvfb display of its own at 1024x768; then compares the DLL's pictures under
# Wine with the Linux build's (build/ or $OZMIRA_BUILD_DIR). The two architectures run at
# the same time, each in its own prefix and on its own display; their logs follow one
# another at the end. Then, in the 64-bit prefix, the two widths share one device: each
# width's test program against the other width's driver (windows_widths_test.exe).
# `ozmira.exe view` is driven by the browser (and flooded) once, on the first architecture.
#
#   scripts/windows-test.sh [x86] [x64]      (both when none is named)
#
# Builds into build-win32/ and build-win64/ (scripts/windows-architecture.sh). Where Wine
# cannot run, it fails and says why. Exits non-zero when any program failed; all run all
# the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows-architecture.sh"
architectures=("${@:-${windows_architectures[@]}}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for architecture in "${architectures[@]}"; do
  windows_architecture "$architecture"
  windows_build_architecture "$work/build.log" || {
    cat "$work/build.log" >&2
    echo "windows-test: the Windows programs for $architecture do not build (above)" >&2
    exit 1
  }
done
command -v Xvfb >/dev/null || {
  echo "windows-test: Xvfb is missing (scripts/setup.sh installs xvfb)" >&2
  exit 1
}

# The browser's test, on the first architecture named.
browser_architecture=${architectures[0]}
# The two widths on one device, when both are built.
widths=
[[ " ${architectures[*]} " == *" x86 "* && " ${architectures[*]} " == *" x64 "* ]] && widths=yes

# run_architecture ARCH LOG: every test of one architecture, its output into LOG; the
# status says whether all passed.
run_architecture() (
  local architecture=$1 log=$2
  windows_architecture "$architecture"
  local build=$windows_build display_file=$work/$architecture.display xvfb=
  : >"$log"
  export OZMIRA_WINE_ARCH=$wine_arch OZMIRA_WINE_PREFIX=$build/wine-prefix
  stop_wine() { WINEPREFIX=$OZMIRA_WINE_PREFIX timeout 10 wineserver --kill >/dev/null 2>&1 || true; }
  trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; stop_wine' EXIT
  "$root/scripts/wine-prefix.sh" "$OZMIRA_WINE_PREFIX"

  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.05
  done
  [[ -s $display_file ]] || {
    echo "windows-test: Xvfb did not start" >&2
    return 1
  }
  export DISPLAY=:$(head -n1 "$display_file")

  local failed=()
  for program in "$build"/windows_*_test.exe; do
    [[ $(basename "$program") == windows_widths_test.exe ]] && continue
    echo "== $(basename "$program") ($architecture) under Wine"
    "$root/scripts/wine-run.sh" --timeout 300 "$program" 2>&1 | tee -a "$log" ||
      failed+=("$(basename "$program")")
    # Whatever a program left running in the prefix (a driver, after a crash) goes with it.
    stop_wine
  done

  if [[ $architecture == x64 && -n $widths ]]; then
    run_widths || failed+=("both widths on one device")
  fi

  # Pixels against pixels: the pictures that the DLL draws under Wine against the Linux
  # library's, on Xvfb screens of their own (tests/pictures/). The screenshots stay in
  # <Windows build>/pictures/<size>/, and each picture's result is a line of the log.
  local pixels=${OZMIRA_BUILD_DIR:-$root/build}/tests/pixels_against_pixels_test
  echo "== pixels against pixels ($architecture)"
  if [[ -x $pixels ]]; then
    OZMIRA_WINDOWS_BUILD_DIR=$build timeout -k 5 600 "$pixels" 2>&1 | tee -a "$log" ||
      failed+=("pixels against pixels")
  else
    echo "windows-test: $pixels is missing: build the Linux side first (scripts/build.sh)" >&2
    failed+=("pixels against pixels")
  fi

  # `ozmira.exe view` and the Windows driver under Wine, the Linux chromium connecting
  # over loopback; its screenshot stays in <Windows build>/view/.
  if [[ $architecture == "$browser_architecture" ]]; then
    echo "== ozmira.exe view ($architecture) in chromium"
    if (cd "$root/tests/view" && timeout -k 5 300 /usr/bin/python3 browser_test.py \
      "$build/ozmira.exe" "$build/ozmira-driver.exe" "$build/view/screenshot.png" --wine) 2>&1 |
      tee -a "$log"; then
      echo "[       OK ] ViewBrowser.UnderWine (the test above)" | tee -a "$log"
    else
      echo "[  FAILED  ] ViewBrowser.UnderWine (the test above)" | tee -a "$log"
      failed+=("ozmira.exe view in chromium")
    fi
    # `ozmira.exe view` flooded by refused-and-held connections: its page still answered.
    echo "== ozmira.exe view ($architecture) under a flood"
    if (cd "$root/tests/view" && timeout -k 5 300 /usr/bin/python3 flood_test.py \
      "$build/ozmira.exe" "$build/ozmira-driver.exe" --wine) 2>&1 | tee -a "$log"; then
      echo "[       OK ] ViewFlood.UnderWine (the test above)" | tee -a "$log"
    else
      echo "[  FAILED  ] ViewFlood.UnderWine (the test above)" | tee -a "$log"
      failed+=("ozmira.exe view under a flood")
    fi
  fi

  if ((${#failed[@]})); then
    printf 'windows-test: failed under Wine (%s): %s\n' "$architecture" "${failed[@]}" >&2
    return 1
  fi
)

# In the 64-bit prefix: the x86 test program against the x64 driver, then the x64 one
# against the x86 driver; each program's other width is the other build folder.
run_widths() {
  local status=0 x86_build x64_build
  windows_architecture x86 && x86_build=$windows_build
  windows_architecture x64 && x64_build=$windows_build
  for pair in "$x86_build:$x64_build" "$x64_build:$x86_build"; do
    local program=${pair%%:*}/windows_widths_test.exe other=${pair#*:}
    echo "== $(basename "$(dirname "$program")")/windows_widths_test.exe against" \
      "$(basename "$other")/ozmira-driver.exe under Wine (WoW64)"
    OZMIRA_OTHER_WIDTH_DIR=$(winepath_of "$other") \
      "$root/scripts/wine-run.sh" --timeout 300 "$program" 2>&1 | tee -a "$log" || status=1
    stop_wine
  done
  return $status
}

# A Linux folder as a Windows program sees it (Wine's drive Z: is the root).
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }

echo "== Windows programs under Wine for ${architectures[*]}, side by side"
pids=()
for architecture in "${architectures[@]}"; do
  run_architecture "$architecture" "$work/$architecture.tests" >"$work/$architecture.out" 2>&1 &
  pids+=($!)
done
statuses=()
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  statuses+=("$status")
done

failed=()
for i in "${!architectures[@]}"; do
  architecture=${architectures[$i]}
  log=$work/$architecture.tests
  cat "$work/$architecture.out"
  ((statuses[i] == 0)) || failed+=("$architecture")

  # The count in ctest's words, so that CI adds it to the Linux tests'. A test's own
  # result line ends in its time, "(12 ms)"; gtest's closing list names the failed tests
  # again without it (a parameterised one with "GetParam() = ..."), and is not counted.
  # The programs under Wine end their lines in CR LF.
  sed -i 's/\r$//' "$log"
  result='.* \(([0-9]+ ms|the test above)\)$'
  passes=$(grep -cE "^\[       OK \] $result" "$log" || true)
  failures=$(grep -cE "^\[  FAILED  \] $result" "$log" || true)
  total=$((passes + failures))
  echo "Windows test programs ($architecture) under Wine:"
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
    "calibration keep, discard, countdown, close and quit:Calibration CalibrationByTheTools CalibrationByTheCppApi"
    "same bits as Linux:SameBits"
  )
  [[ $architecture == "$browser_architecture" ]] &&
    behaviours+=("ozmira.exe view in chromium:ViewBrowser"
      "ozmira.exe view under a flood:ViewFlood")
  [[ $architecture == x64 && -n $widths ]] &&
    behaviours+=("both widths on one device:Widths")
  summary=()
  for entry in "${behaviours[@]}"; do
    name=${entry%%:*}
    verdict=passed
    for suite in ${entry#*:}; do
      if grep -qE "^\[  FAILED  \] $suite\.$result" "$log"; then
        verdict=FAILED
      elif ! grep -qE "^\[       OK \] $suite\.$result" "$log" && [[ $verdict == passed ]]; then
        verdict="did not run"
      fi
    done
    summary+=("$name $verdict")
  done
  echo "windows-test: under Wine against the $architecture OzmiraDev.dll:" \
    "$(printf '%s, ' "${summary[@]}" | sed 's/, $//')"
  if [[ " ${summary[*]} " == *" did not run"* ]]; then
    echo "windows-test: a behaviour did not run ($architecture)" >&2
    failed+=("$architecture")
  fi
done

if ((${#failed[@]})); then
  echo "windows-test: failed under Wine for: $(printf '%s\n' "${failed[@]}" | sort -u | xargs)" >&2
  exit 1
fi
echo "windows-test: every Windows test program passed under Wine for ${architectures[*]}"
