#include "tools/cli/ProfileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/base/profile_folder.h"

namespace ozmira::cli {
namespace {

// The nearest folder of `path` that exists, walking up ("/" at the latest).
std::string ExistingAncestor(std::string path) {
  struct stat info {};
  while (!path.empty() && stat(path.c_str(), &info) != 0) path.erase(path.find_last_of('/'));
  return path.empty() ? "/" : path;
}

}  // namespace

// The library replaces the file by renaming a new one over it in the same folder, so
// it is the folder that must be writable (or makeable), and the name must not be taken
// by anything but a file.
ProfileCheck CheckProfile() {
  ProfileCheck check;
  const std::string folder = platform::ProfileFolder();
  if (folder.empty()) {
    check.problem = "no profile folder: set OZMIRA_PROFILE_DIR or HOME to an absolute path";
    return check;
  }
  check.path = folder + "/Ozmira.ini";
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    const std::string parent = ExistingAncestor(folder);
    if (access(parent.c_str(), W_OK | X_OK) != 0)
      check.problem = "the folder is missing and " + parent + " may not be written";
    return check;
  }
  if (!S_ISDIR(info.st_mode)) {
    check.problem = folder + " is not a folder";
  } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
    check.problem = "the folder may not be written: " + std::string(std::strerror(errno));
  } else if (stat(check.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    check.problem = "something other than a file has its name";
  }
  return check;
}

}  // namespace ozmira::cli
