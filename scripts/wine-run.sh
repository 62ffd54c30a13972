#!/usr/bin/env bash
# Runs one Windows program under Wine, in the private prefix, for at most a given time.
#
#   scripts/wine-run.sh [--timeout SECONDS] PROGRAM.exe [ARGUMENTS...]
#
# The prefix is $OZMIRA_WINE_PREFIX, else wine-prefix/ beside the program; it is made
# when missing (scripts/wine-prefix.sh, of the architecture $OZMIRA_WINE_ARCH names).
# DISPLAY is passed on as it is: windows need an X display (scripts/windows-test.sh
# starts an Xvfb). The program's exit status is
# returned; past the time, the prefix's Wine processes are all ended and the status is
# 124, with a line saying so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
limit=300
if [[ ${1:-} == --timeout ]]; then
  limit=${2:?--timeout wants seconds}
  shift 2
fi
program=${1:?usage: scripts/wine-run.sh [--timeout SECONDS] PROGRAM.exe [ARGUMENTS...]}
shift
[[ -f $program ]] || {
  echo "wine-run: no program $program" >&2
  exit 1
}
prefix=${OZMIRA_WINE_PREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}
"$root/scripts/wine-prefix.sh" "$prefix"
# The prefix knows its own architecture.
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

status=0
timeout -k 5 "$limit" wine "$program" "$@" || status=$?
if ((status == 124 || status == 137)); then
  echo "wine-run: $(basename "$program") did not end within $limit s; its Wine was ended" >&2
  timeout 10 wineserver --kill >/dev/null 2>&1 || true
  exit 124
fi
exit "$status"
