# OzmiraDev.dll, the library's home form: a Windows DLL (x86 or x64) that exports exactly
# the names of include/OzmiraDev.exports and depends on nothing but system DLLs.
#
# Its export table comes from a module-definition file written from that list. The code
# carries no dllexport (OzmiraDev.h leaves OZ_API empty while building on Windows): a
# dllexport on OZ_StopMotor would add g++'s own symbol to the table next to its alias.

# OZ_StopMotor as the platform's compiler decorates int __cdecl OZ_StopMotor(void): the
# name an application built with it looks up. Quoted in .def files, where '@' would
# start an ordinal.
set(OZMIRA_PLATFORM_STOP_MOTOR "?OZ_StopMotor@@YAHXZ")
set(OZMIRA_GNU_STOP_MOTOR _Z12OZ_StopMotorv)

# The DLL's exports: 79 bare names (on x86 the linker maps each onto its cdecl symbol,
# which carries a leading underscore; x64 symbols carry none) and the decorated name as
# an alias of g++'s symbol.
#
# The import libraries' symbols, for both compilers: the bare names, the decorated name
# (referenced as is by the platform's compiler) and g++'s symbol importing the
# decorated name. The linker's own import library cannot serve here: it would spell the
# alias with a cdecl underscore that no caller references.
set(dll_exports "LIBRARY \"OzmiraDev.dll\"\nEXPORTS\n")
set(import_symbols "${dll_exports}")
foreach(name IN LISTS OZMIRA_EXPORTS)
  if(name STREQUAL "OZ_StopMotor")
    string(APPEND dll_exports
      "  \"${OZMIRA_PLATFORM_STOP_MOTOR}\" = ${OZMIRA_GNU_STOP_MOTOR}\n")
    string(APPEND import_symbols "  \"${OZMIRA_PLATFORM_STOP_MOTOR}\"\n"
      "  ${OZMIRA_GNU_STOP_MOTOR} == \"${OZMIRA_PLATFORM_STOP_MOTOR}\"\n")
  else()
    string(APPEND dll_exports "  ${name}\n")
    string(APPEND import_symbols "  ${name}\n")
  endif()
endforeach()
set(exports_def ${PROJECT_BINARY_DIR}/OzmiraDev.def)
set(import_def ${PROJECT_BINARY_DIR}/OzmiraDevImport.def)
oz_write_if_changed(${exports_def} "${dll_exports}")
oz_write_if_changed(${import_def} "${import_symbols}")

target_sources(OzmiraDev PRIVATE ${exports_def})
# No lib prefix: the calibration loads the library's own file as "OZMIRADEV.DLL".
#
# Two import libraries from the one list, per architecture: OzmiraDev.lib in the format
# the platform's own linker writes (short import members, by llvm-dlltool), for
# applications built with the platform's compiler; and libOzmiraDev.dll.a in the GNU
# format (by the toolchain's dlltool), which mingw-w64 g++ finds for -lOzmiraDev and
# which this build's own programs link. The GNU linker takes either.
set_target_properties(OzmiraDev PROPERTIES PREFIX "" IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
# The compiler's runtime libraries linked in statically, so that the DLL imports only
# system DLLs.
target_link_options(OzmiraDev PRIVATE -static)

if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "dlltool is missing: run scripts/setup.sh (binutils-mingw-w64)")
endif()
find_program(OZMIRA_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED
  DOC "llvm-dlltool, which writes OzmiraDev.lib (scripts/setup.sh installs llvm)")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(llvm_machine i386:x86-64)
else()
  set(llvm_machine i386)
endif()
# Written where they live, under their bare names: dlltool derives the names of the
# library's internal symbols from the path it is given.
add_custom_command(TARGET OzmiraDev POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --input-def ${import_def}
    --output-lib $<TARGET_LINKER_FILE_NAME:OzmiraDev>
  COMMAND ${OZMIRA_LLVM_DLLTOOL} -m ${llvm_machine} -d ${import_def} -l OzmiraDev.lib
  WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:OzmiraDev>
  COMMENT "Writing the import libraries libOzmiraDev.dll.a and OzmiraDev.lib"
  VERBATIM)

# The calibration's pictures, icon and keep dialog: the resource script and the files it
# names, which the resource generator writes for both builds.
enable_language(RC)
set(resource_script ${PROJECT_SOURCE_DIR}/resources/OzmiraDev.rc)
if(NOT EXISTS ${resource_script})
  message(FATAL_ERROR "resources/OzmiraDev.rc is missing: the resource generator writes it "
    "(build the target update-resources of the Linux build)")
endif()
file(GLOB resource_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.bmp
  ${PROJECT_SOURCE_DIR}/resources/*.ico)
set_source_files_properties(${resource_script} PROPERTIES
  INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/resources OBJECT_DEPENDS "${resource_files}")
target_sources(OzmiraDev PRIVATE ${resource_script})
