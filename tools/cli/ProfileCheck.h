// Whether the library could write its profile file, and where it is. Each platform has
// its own file (posix/: the library's profile folder and the library's own checks of a
// save; win32/: the Windows folder, where the system's profile functions put a file
// named without a folder).
#pragma once

#include <string>

namespace ozmira::cli {

struct ProfileCheck {
  std::string path;     // "" when there is no profile folder at all
  std::string problem;  // why a save would be refused, "" when it would go ahead
};

ProfileCheck CheckProfile();

}  // namespace ozmira::cli
