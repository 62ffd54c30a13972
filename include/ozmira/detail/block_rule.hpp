// The block's name and the rule of which block is trusted, known once for the library's
// stand-in, the C++ API and the tools, so that all of them look for the same object and
// judge it alike. A leaf: C++17, and of the system only what the rule needs.
#pragma once

#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ozmira::detail {

// The name the library opens the block by.
inline constexpr char kBlockName[] = "OZ_SharedData";

#if !defined(_WIN32)
// The POSIX shared-memory name of a mapping name: "/" + $OZMIRA_NAMESPACE + name, so
// that test runs (like sessions) stay apart.
inline std::string PosixSharedMemoryName(const char* name) {
  const char* space = std::getenv("OZMIRA_NAMESPACE");
  return std::string("/") + (space ? space : "") + (name ? name : "");
}

// The block carries the pointer and the buttons of the user's session, so a block that
// someone else planted, or that others could rewrite, is not trusted.
inline bool IsOwnedByUsOrRoot(const struct stat& info) {
  return info.st_uid == geteuid() || info.st_uid == 0;
}
inline bool IsWritableByOthers(const struct stat& info) {
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}
inline bool IsTrustworthySharedMemory(const struct stat& info) {
  return IsOwnedByUsOrRoot(info) && !IsWritableByOthers(info);
}
#endif

}  // namespace ozmira::detail
