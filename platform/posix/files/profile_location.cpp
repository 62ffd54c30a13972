#include "platform/posix/files/profile_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {
namespace {

using detail::IsAbsolutePath;
using detail::ProfileFolder;

// mkdir -p with owner-only access for the folders it makes, through the trust rule's
// walk, so that no link another user planted leads the new folders elsewhere.
Refusal MakeFolders(std::string folder) {
  // Nearly always the folder is there already: one stat instead of a walk.
  struct stat existing {};
  if (stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return {};
  Refusal refusal;
  const int fd = OpenTrustedFolder(folder, /*create=*/true, refusal);
  if (fd >= 0) close(fd);
  return refusal;
}

}  // namespace

std::string ProfilePath(const char* fileName, Refusal& refusal) {
  refusal = {EINVAL, "not a name of a profile file"};
  if (!fileName) return "";
  std::string_view name = fileName;
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string_view::npos)
    return "";
  if (IsAbsolutePath(fileName)) {
    if (name.back() == '/') return "";
    refusal = {};
    return fileName;
  }
  if (name.find('/') != std::string_view::npos) return "";
  std::string folder = ProfileFolder();
  if (folder.empty()) {
    refusal = {ENOENT,
               "no profile folder: neither OZMIRA_PROFILE_DIR, XDG_CONFIG_HOME nor HOME "
               "is an absolute path"};
    return "";
  }
  refusal = MakeFolders(folder);
  return refusal ? "" : folder + "/" + fileName;
}

}  // namespace ozmira::platform
