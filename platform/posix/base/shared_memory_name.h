// The POSIX shared-memory name of a mapping name: "/" + $OZMIRA_NAMESPACE + name. Kept
// header-only so that the stand-in and the tools, which create and probe the block
// from outside the library, agree on it.
#pragma once

#include <cstdlib>
#include <string>

namespace ozmira::platform {

inline std::string PosixSharedMemoryName(const char* name) {
  const char* space = std::getenv("OZMIRA_NAMESPACE");
  return std::string("/") + (space ? space : "") + (name ? name : "");
}

}  // namespace ozmira::platform
