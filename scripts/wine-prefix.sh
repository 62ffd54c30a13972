#!/usr/bin/env bash
# Makes the private Wine prefix that the Windows programs and their tests run in, when it
# is missing: 32-bit, or 64-bit when $OZMIRA_WINE_ARCH is win64 (which runs 32-bit
# programs too, through WoW64), quiet, and with Wine's X11 driver told that no window manager runs
# (Xvfb has none; otherwise every window that is hidden or destroyed waits 2 s for one).
#
#   scripts/wine-prefix.sh DIR
#
# The first creation takes some seconds; afterwards it returns at once.
set -euo pipefail
prefix=${1:?usage: scripts/wine-prefix.sh DIR}
command -v wine >/dev/null || {
  echo "wine-prefix: Wine is not installed, so the Windows programs cannot run here" \
    "(scripts/setup.sh installs wine, wine32:i386 and wine64)" >&2
  exit 1
}
[[ -f $prefix/.ozmira-ready ]] && exit 0

mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
arch=${OZMIRA_WINE_ARCH:-win32}
[[ $arch == win32 || $arch == win64 ]] || {
  echo "wine-prefix: OZMIRA_WINE_ARCH is '$arch', not win32 or win64" >&2
  exit 1
}
export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all
# No Mono or Gecko: nothing of ours needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No display while the prefix is made, so that no window of Wine's own shows up.
unset DISPLAY
if ! timeout -k 5 180 wineboot --init >/dev/null 2>&1 ||
  ! timeout -k 5 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1 ||
  ! timeout -k 5 60 wineserver --wait; then
  timeout 10 wineserver --kill >/dev/null 2>&1 || true
  echo "wine-prefix: Wine could not make the prefix $prefix (run 'WINEPREFIX=$prefix" \
    "WINEARCH=$arch wineboot --init' to see why)" >&2
  exit 1
fi
touch "$prefix/.ozmira-ready"
