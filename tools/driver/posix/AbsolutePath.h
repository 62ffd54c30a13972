// A path the user gave, made absolute against the working folder, as the trust rule
// wants it (every folder from "/" is checked).
#pragma once

#include <limits.h>
#include <unistd.h>

#include <string>

namespace ozmira::driver {

inline std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

}  // namespace ozmira::driver
