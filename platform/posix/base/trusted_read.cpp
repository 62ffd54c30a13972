#include "platform/posix/base/trusted_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {
namespace {

// Why the open file `fd`, at `path`, is not to be read; "" when it may be.
std::string CheckReadable(int fd, const std::string& path, std::size_t limit, struct stat& info) {
  if (fstat(fd, &info) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return path + " is not a regular file";
  if (Refusal untrusted = CheckTrusted(info, path)) return untrusted.why;
  if (static_cast<std::size_t>(info.st_size) > limit)
    return path + " is larger than " + std::to_string(limit) + " bytes";
  return "";
}

}  // namespace

TrustedText ReadTrustedFile(std::string path, std::size_t limit) {
  TrustedText file;
  if (Refusal refusal = FollowOwnLinks(path)) {
    file.problem = refusal.why;
    return file;
  }
  std::string folderPath = FolderOf(path);
  Refusal refusal;
  const int folder = OpenTrustedFolder(folderPath, /*create=*/false, refusal);
  if (folder < 0) {
    file.missing = refusal.error == ENOENT;
    if (!file.missing) file.problem = refusal.why;
    return file;
  }
  const std::string name = NameOf(path);
  path = folderPath == "/" ? "/" + name : folderPath + "/" + name;
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  close(folder);
  if (fd < 0) {
    file.missing = errno == ENOENT;
    if (!file.missing)
      file.problem = errno == ELOOP ? path + " is a symbolic link that is not yours"
                                    : path + ": " + std::strerror(errno);
    return file;
  }
  struct stat info {};
  file.problem = CheckReadable(fd, path, limit, info);
  // One byte more than the size says, to see that no more comes.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (file.problem.empty()) {
    file.text.resize(size + 1);
    std::size_t got = 0;
    ssize_t now = 0;
    while (got < file.text.size() &&
           (now = read(fd, file.text.data() + got, file.text.size() - got)) > 0)
      got += static_cast<std::size_t>(now);
    if (now < 0)
      file.problem = path + ": " + std::strerror(errno);
    else if (got != size)
      file.problem = path + " did not hold the " + std::to_string(size) +
                     " bytes its size says (a file of the system, or one changed as it was read)";
    file.text.resize(got);
  }
  close(fd);
  if (!file.problem.empty()) file.text.clear();
  return file;
}

}  // namespace ozmira::platform
