#include "tools/driver/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/profile_check.h"
#include "platform/posix/base/trusted_path.h"

namespace ozmira::driver {
namespace {

std::string Absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// The text of the file by the trust rule; `missing` when there is none. "" or why not.
std::string ReadTrusted(std::string path, std::string& text, bool& missing) {
  using platform::Refusal;
  if (Refusal refusal = platform::FollowOwnLinks(path)) return refusal.why;
  std::string folderPath = platform::FolderOf(path);
  Refusal refusal;
  const int folder = platform::OpenTrustedFolder(folderPath, /*create=*/false, refusal);
  if (folder < 0) {
    missing = refusal.error == ENOENT;
    return missing ? "" : refusal.why;
  }
  const std::string name = platform::NameOf(path);
  path = folderPath + "/" + name;
  // Non-blocking, so that a FIFO in its place cannot hold the driver up.
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  close(folder);
  if (fd < 0) {
    missing = errno == ENOENT;
    return missing ? "" : path + ": " + std::strerror(errno);
  }
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0)
    problem = path + ": " + std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    problem = path + " is not a regular file";
  else if (Refusal untrusted = platform::CheckTrusted(info, path))
    problem = untrusted.why;
  else if (static_cast<std::size_t>(info.st_size) > platform::kMostProfileBytes)
    problem = path + " is larger than a profile";
  char chunk[4096];
  ssize_t got = 0;
  while (problem.empty() && text.size() <= platform::kMostProfileBytes &&
         (got = read(fd, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(got));
  if (problem.empty() && got < 0) problem = path + ": " + std::strerror(errno);
  close(fd);
  return problem;
}

}  // namespace

ProfileFile::ProfileFile(const std::string& path) {
  path_ = !path.empty() ? Absolute(path) : detail::ProfilePath();
  if (path_.empty())
    problem_ = "no profile folder: set OZMIRA_PROFILE_DIR or HOME to an absolute path";
  else
    problem_ = ReadTrusted(path_, text_, missing_);
  if (!problem_.empty()) text_.clear();
}

ProfileFile::~ProfileFile() = default;

std::optional<std::string> ProfileFile::Value(const char* key) const {
  std::optional<std::string_view> value =
      detail::FindProfileValue(text_, detail::kSettingsSection, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace ozmira::driver
