# Installs the library, its header, a CMake package (find_package(OzmiraDev)), a
# pkg-config file (ozmiradev.pc), and on Linux the tools with their scenarios, man pages
# and bash completion. Every path works for any prefix given at install time
# (cmake --install build --prefix P), and the installed tools find the library beside
# them without LD_LIBRARY_PATH.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS OzmiraDev OzmiraDevStatic EXPORT OzmiraDevTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The C header and the look before the connect beside it.
install(FILES include/OzmiraDev.h include/OzmiraDevProbe.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The header-only C++20 API over the exports.
install(DIRECTORY include/ozmira DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT OzmiraDevTargets NAMESPACE OzmiraDev::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)

# The licence, whose installed place the CMake package names.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ozmiradev)
set(license_file ${CMAKE_INSTALL_DATADIR}/doc/ozmiradev/LICENSE)
configure_package_config_file(cmake/OzmiraDevConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev PATH_VARS license_file)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES cmake/OzmiraDevTesting.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)
install(PROGRAMS cmake/ozmira-driver-test.sh DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)
install(FILES ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  ${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)

# The prefix is known only when installing, so the pkg-config file is written then.
set(pc_file ${PROJECT_BINARY_DIR}/install/ozmiradev.pc)
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  cmake_path(ABSOLUTE_PATH prefix NORMALIZE)
  cmake_path(APPEND prefix \"${CMAKE_INSTALL_LIBDIR}\" OUTPUT_VARIABLE libdir)
  cmake_path(APPEND prefix \"${CMAKE_INSTALL_INCLUDEDIR}\" OUTPUT_VARIABLE includedir)
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/ozmiradev.pc.in\" \"${pc_file}\" @ONLY)")
install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET ozmira AND TARGET ozmira-driver)
  # The library from the tools' own place: bin/../lib, wherever the prefix is.
  file(RELATIVE_PATH library_from_tools /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(ozmira ozmira-driver PROPERTIES
    INSTALL_RPATH "\$ORIGIN/${library_from_tools}")
  install(TARGETS ozmira-driver ozmira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY tools/driver/scenarios/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ozmira/scenarios FILES_MATCHING PATTERN "*.txt")
  foreach(page IN ITEMS ozmira ozmira-driver)
    configure_file(docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES tools/completion/ozmira.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ozmira)
  install(FILES tools/completion/ozmira.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ozmira-driver)
endif()
