# Installs the library, its header, a CMake package (find_package(OzmiraDev)), a
# pkg-config file (ozmiradev.pc), and on Linux the tools with their scenarios, man pages
# and bash completion. Every path works for any prefix given at install time
# (cmake --install build --prefix P), and the installed tools find the library beside
# them without LD_LIBRARY_PATH. Each file belongs to one component, a Debian package of
# cmake/Packaging.cmake: library (the shared library), development, tools, python.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(cmake/Packaging.cmake)

install(TARGETS OzmiraDev OzmiraDevStatic EXPORT OzmiraDevTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# The C header and the look before the connect beside it.
install(FILES include/OzmiraDev.h include/OzmiraDevProbe.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)
# The header-only C++20 API over the exports.
install(DIRECTORY include/ozmira DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT OzmiraDevTargets NAMESPACE OzmiraDev::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev COMPONENT development)

# The licence, whose installed place the CMake package names.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ozmiradev COMPONENT development)
set(license_file ${CMAKE_INSTALL_DATADIR}/doc/ozmiradev/LICENSE)
configure_package_config_file(cmake/OzmiraDevConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev PATH_VARS license_file)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES cmake/OzmiraDevTesting.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev
  COMPONENT development)
install(PROGRAMS cmake/ozmira-driver-test.sh DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  ${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev COMPONENT development)

# The prefix is known only when installing, so the pkg-config files are written then:
# ozmiradev.pc for the shared library, ozmiradev-static.pc for the static archive.
foreach(pc IN ITEMS ozmiradev ozmiradev-static)
  set(pc_file ${PROJECT_BINARY_DIR}/install/${pc}.pc)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    cmake_path(ABSOLUTE_PATH prefix NORMALIZE)
    cmake_path(APPEND prefix \"${CMAKE_INSTALL_LIBDIR}\" OUTPUT_VARIABLE libdir)
    cmake_path(APPEND prefix \"${CMAKE_INSTALL_INCLUDEDIR}\" OUTPUT_VARIABLE includedir)
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in\" \"${pc_file}\" @ONLY)"
    COMPONENT development)
  install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

if(TARGET ozmira AND TARGET ozmira-driver)
  # The library from the tools' own place: bin/../lib, wherever the prefix is.
  file(RELATIVE_PATH library_from_tools /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(ozmira ozmira-driver PROPERTIES
    INSTALL_RPATH "\$ORIGIN/${library_from_tools}")
  install(TARGETS ozmira-driver ozmira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  install(DIRECTORY tools/driver/scenarios/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ozmira/scenarios COMPONENT tools
    FILES_MATCHING PATTERN "*.txt")
  foreach(page IN ITEMS ozmira ozmira-driver)
    configure_file(docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    oz_man_page_file(${PROJECT_BINARY_DIR}/man/${page}.1 page_file)
    install(FILES ${page_file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endforeach()
  install(FILES tools/completion/ozmira.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ozmira
    COMPONENT tools)
  install(FILES tools/completion/ozmira.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ozmira-driver
    COMPONENT tools)
endif()
