// Whether the library could write its profile file, and where it is. Each platform has
// its own file (posix/: the library's profile folder; win32/: the Windows folder, where
// the system's profile functions put a file named without a folder).
#pragma once

#include <string>

namespace ozmira::cli {

struct ProfileCheck {
  std::string path;     // "" when there is no profile folder at all
  std::string problem;  // why it cannot be written safely, "" when it can
};

ProfileCheck CheckProfile();

}  // namespace ozmira::cli
