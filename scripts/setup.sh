#!/usr/bin/env bash
# Installs every Debian package that building, running and testing OzmiraDev needs.
# Safe to run again: it installs only what is missing. When not root it prints the
# exact apt-get line to run and stops.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang-format
  # the library's platform stand-in: X11, XTest, fonts through fontconfig and FreeType
  libx11-dev libxtst-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libsimpleini-dev xvfb x11-utils locales
  # terminal sessions for the interrupt tests, and the man pages' check
  tmux man-db
  # the man pages' lint
  mandoc
  # PNG files: the tool's camera image, the resource previews, the tests' screenshots
  libpng-dev
  # fuzzing and sanitizers
  clang libclang-rt-dev
  # the 32-bit and 64-bit Windows builds and their checks (the C++ header's check takes
  # both thread models of each compiler)
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  python3
  # the import library in the platform's own format (llvm-dlltool), and the check that the
  # platform's compiler and linker take it (their command lines, by clang and lld)
  llvm lld
  # the host that runs the Windows programs and their tests: 32-bit and 64-bit Wine, both
  # widths in one 64-bit prefix through WoW64, with the fonts that `apt-get install wine`
  # recommends, so that the tests meet what desktops have
  wine wine32:i386 wine64 fonts-wine fonts-liberation
  # the Python package: installed into a virtual environment by pip, checked by pyflakes
  # and mypy, tested with pytest
  python3-venv python3-pip python3-pytest python3-pyflakes python3-mypy
  # `ozmira view`: Boost.Beast and Boost.Asio (header-only, for both builds), and the
  # browser its tests drive
  libboost1.81-dev
  chromium chromium-driver python3-selenium
  # the Debian packages' check (scripts/package-test.sh; cpack calls dpkg-shlibdeps of
  # dpkg-dev, which build-essential brings)
  lintian
  # setpriv: the tests that run the tools as a second account; setfacl: the trust
  # rule's tests of folders that an access list lets others write
  util-linux acl
  # the calibration on real desktops: openbox, and Weston and Mutter headless with their
  # Xwayland (Mutter in a session bus of its own)
  openbox weston mutter xwayland dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing packages; run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is a package of the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Weston's Xwayland listens in the X socket folder, which a desktop's boot makes and
# Weston does not.
if [[ ! -d /tmp/.X11-unix && $(id -u) -eq 0 ]]; then
  install -d -m 1777 /tmp/.X11-unix
fi

# The settings tests check the profile's number texts under a locale whose decimal
# point is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
  else
    echo "setup: the de_DE.UTF-8 locale is missing; the comma-locale test will be skipped" >&2
  fi
fi
