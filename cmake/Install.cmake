# Installs the library, its header, a CMake package (find_package(OzmiraDev)) and a
# pkg-config file (ozmiradev.pc).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS OzmiraDev EXPORT OzmiraDevTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/OzmiraDev.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT OzmiraDevTargets NAMESPACE OzmiraDev::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)

file(WRITE ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/OzmiraDevTargets.cmake\")\n")
configure_package_config_file(${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OzmiraDevConfig.cmake
  ${PROJECT_BINARY_DIR}/OzmiraDevConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/OzmiraDev)

configure_file(${PROJECT_SOURCE_DIR}/cmake/ozmiradev.pc.in ${PROJECT_BINARY_DIR}/ozmiradev.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ozmiradev.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
