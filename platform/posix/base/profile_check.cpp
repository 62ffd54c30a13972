#include "platform/posix/base/profile_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ozmira::platform {

Refusal CheckExistingProfile(int folder, const std::string& name, const struct stat& info,
                             const std::string& path) {
  if (S_ISDIR(info.st_mode)) return {EISDIR, path + " is a folder"};
  if (!S_ISREG(info.st_mode)) return {EINVAL, path + " is not a regular file"};
  if (Refusal refusal = CheckTrusted(info, path)) return refusal;
  if (!(info.st_mode & 0222)) return {EACCES, path + " is read-only"};
  if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return {EACCES, path + " may not be written by you"};
  if (static_cast<std::size_t>(info.st_size) > kMostProfileBytes)
    return {EFBIG, path + " is larger than " + std::to_string(kMostProfileBytes) + " bytes"};
  return {};
}

Refusal CheckProfileWrite(std::string path) {
  if (Refusal refusal = FollowOwnLinks(path)) return refusal;
  std::string folderPath = FolderOf(path);
  // A missing folder is made by the save: the nearest one that exists must then be
  // trusted and writable.
  std::string existing = folderPath;
  struct stat info {};
  while (existing != "/" && lstat(existing.c_str(), &info) != 0 && errno == ENOENT)
    existing = FolderOf(existing);
  const bool missing = existing != folderPath;
  Refusal refusal;
  const int folder = OpenTrustedFolder(missing ? existing : folderPath, false, refusal);
  if (folder < 0) return refusal;
  const std::string name = NameOf(path);
  if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
    refusal = {errno,
               (missing ? existing : folderPath) + " may not be written: " + std::strerror(errno)};
  else if (!missing && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
    refusal = CheckExistingProfile(folder, name, info, folderPath + "/" + name);
  close(folder);
  return refusal;
}

}  // namespace ozmira::platform
