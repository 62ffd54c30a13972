// Whether the library could write its profile file, and where it is. Each platform has
// its own file (posix/: the library's profile folder and the library's own checks of a
// save; win32/: the Windows folder, where the system's profile functions put a file
// named without a folder).
#pragma once

#include <cstddef>
#include <string>

namespace ozmira::cli {

struct ProfileCheck {
  std::string path;     // "" when there is no profile folder at all
  std::string problem;  // why a save would be refused, "" when it would go ahead
};

ProfileCheck CheckProfile();

// The profile file's text as a reader who may show it to others takes it (a report), or
// why it is left out, in words like status's: on POSIX by the trust rule of a save (no
// folder others may write, no link of another user, no file that is not what its size
// says), on Windows the file in the Windows folder as it is.
struct ProfileText {
  std::string text;
  std::string leftOut;  // "" when `text` is the file
};
ProfileText ReadProfileText(const std::string& path, std::size_t limit);

}  // namespace ozmira::cli
