#include "platform/posix/files/profile_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix/base/profile_folder.h"

namespace ozmira::platform {
namespace {

// mkdir -p with owner-only access for the folders it makes; 0 or the failing code.
int MakeFolders(const std::string& folder) {
  // Nearly always the folder is there already: one stat instead of a mkdir per level.
  struct stat existing {};
  if (stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return 0;
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string ProfilePath(const char* fileName, int& error) {
  error = EINVAL;
  if (!fileName) return "";
  std::string_view name = fileName;
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string_view::npos)
    return "";
  if (IsAbsolutePath(fileName)) {
    if (name.back() == '/') return "";
    error = 0;
    return fileName;
  }
  if (name.find('/') != std::string_view::npos) return "";
  std::string folder = ProfileFolder();
  if (folder.empty()) {
    error = ENOENT;
    return "";
  }
  error = MakeFolders(folder);
  return error ? "" : folder + "/" + fileName;
}

}  // namespace ozmira::platform
