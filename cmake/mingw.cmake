# What both Windows toolchain files share: Debian's mingw-w64 compilers for the processor
# that the including file names in OZMIRA_MINGW_TRIPLET (i686-w64-mingw32 or
# x86_64-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
# The POSIX threads model of the toolchain, whose C++ library has std::thread and
# std::mutex (GoogleTest needs them); -static links its thread library in.
set(CMAKE_C_COMPILER ${OZMIRA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OZMIRA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OZMIRA_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OZMIRA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
