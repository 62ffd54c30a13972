# Debian packages of the install (cmake/Install.cmake), made by CPack from a build
# configured for them (scripts/package-test.sh does it):
#   cmake -S . -B build-package -DOZMIRA_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr ...
#   cmake --build build-package && (cd build-package && cpack -G DEB)
#
# One package per install component: libozmiradev1 (the shared library), libozmiradev-dev
# (headers, pkg-config files, the CMake package with its test kit, the static archive),
# ozmira-tools (ozmira, ozmira-driver, their man pages, completion and scenarios) and
# python3-ozmira (the Python package). For a system prefix the tools carry no runpath,
# the man pages are compressed, and each package has its copyright file and changelog,
# as Debian's policy asks.
option(OZMIRA_PACKAGE "Configure the install for Debian packages (cpack -G DEB)" OFF)
option(OZMIRA_INSTALL_PYTHON "Install the Python package into lib/python3/dist-packages"
  ${OZMIRA_PACKAGE})

# oz_man_page_file(PAGE OUT): the man page file to install, compressed for a package.
function(oz_man_page_file page out)
  if(OZMIRA_PACKAGE)
    execute_process(COMMAND gzip -9nc ${page} OUTPUT_FILE ${page}.gz COMMAND_ERROR_IS_FATAL ANY)
    set(${out} ${page}.gz PARENT_SCOPE)
  else()
    set(${out} ${page} PARENT_SCOPE)
  endif()
endfunction()

if(OZMIRA_INSTALL_PYTHON)
  set(python_dir lib/python3/dist-packages)
  install(DIRECTORY python/ozmira DESTINATION ${python_dir} COMPONENT python
    FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
  # The package finds the library of the prefix it was installed with by itself.
  install(CODE "
    set(libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\")
    cmake_path(ABSOLUTE_PATH libdir NORMALIZE)
    file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${python_dir}/ozmira/_installed.py\"
      \"\\\"\\\"\\\"Written at install time: the folder the library was installed into.\\\"\\\"\\\"\\nLIBDIR = \\\"\${libdir}\\\"\\n\")"
    COMPONENT python)
endif()

if(NOT OZMIRA_PACKAGE)
  return()
endif()

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "OZMIRA_PACKAGE wants -DCMAKE_INSTALL_PREFIX=/usr, not ${CMAKE_INSTALL_PREFIX}")
endif()
# The library is in the system's own library folder, where the loader finds it.
set(CMAKE_SKIP_INSTALL_RPATH ON)

set(package_names library=libozmiradev1 development=libozmiradev-dev tools=ozmira-tools
  python=python3-ozmira)
# Each package's copyright file (the licence in Debian's machine-readable form) and
# changelog, compressed as the policy asks.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license_text "${license_text}")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(entry IN LISTS package_names)
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 component)
  list(GET entry 1 package)
  set(doc ${PROJECT_BINARY_DIR}/package-doc/${package})
  file(WRITE ${doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: OzmiraDev\n\nFiles: *\nCopyright: 2026 OzmiraDev\nLicense: MIT\n "
    "${license_text}")
  file(WRITE ${doc}/changelog
    "${package} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}.\n\n"
    " -- OzmiraDev <ozmiradev@example.org>  ${changelog_date}\n")
  execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${doc}/copyright ${doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ozmiradev)
set(CPACK_PACKAGE_VENDOR OzmiraDev)
set(CPACK_PACKAGE_CONTACT "OzmiraDev <ozmiradev@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development tools python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/ozmiradev")
set(CPACK_STRIP_FILES ON)
# Dependencies from the binaries' own needs (dpkg-shlibdeps), and the shared library's
# shlibs file and ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The tools' own library, which their dependency on libozmiradev1 brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# The loader's cache is brought up to date by dpkg's trigger, after the library is
# unpacked and after it is removed.
file(WRITE ${PROJECT_BINARY_DIR}/package-control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package-control/triggers)
# The Python package's bytecode is compiled when it is installed and goes with it, as
# Debian's own Python packages do it (py3compile, py3clean).
file(WRITE ${PROJECT_BINARY_DIR}/package-control/python/postinst "#!/bin/sh\nset -e\n"
  "if command -v py3compile >/dev/null 2>&1; then py3compile -p python3-ozmira; fi\n")
file(WRITE ${PROJECT_BINARY_DIR}/package-control/python/prerm "#!/bin/sh\nset -e\n"
  "if command -v py3clean >/dev/null 2>&1; then py3clean -p python3-ozmira; else\n"
  "  rm -rf /usr/lib/python3/dist-packages/ozmira/__pycache__\nfi\n")
file(CHMOD ${PROJECT_BINARY_DIR}/package-control/python/postinst
  ${PROJECT_BINARY_DIR}/package-control/python/prerm
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package-control/python/postinst
  ${PROJECT_BINARY_DIR}/package-control/python/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Descriptions: the first line is the synopsis; CPack indents the others.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libozmiradev1)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "client library of the Ozmira pointing device
OzmiraDev is the client library of the Ozmira handheld pointing device. It
reads the live state that the device's driver process publishes in shared
memory, changes and saves the settings, calibrates the pointer and sends
requests to the driver.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libozmiradev-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "client library of the Ozmira pointing device (development files)
The C header of the library's 80 functions, the header-only C++20 API, the
pkg-config files, the CMake package with its test kit and the static archive.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ozmira-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DEPENDS library)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "tools of the Ozmira pointing device
ozmira, the command-line tool (live monitor, settings, requests, camera image,
key strokes, calibration), and ozmira-driver, a simulated driver process, so
that everything runs without a device; a real device is driven by its own
driver.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-ozmira)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, libozmiradev1 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python binding of the Ozmira pointing device's library
The ozmira package: devices, handsets, settings, events, and every export of
libOzmiraDev typed as in its header.")
include(CPack)
