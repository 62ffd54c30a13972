/*
 * Reads a whole file into memory under a size limit. One descriptor serves both the type check and
 * the reading, so the file judged is the file read, even if the path is replaced in between. On a
 * refusal the bytes come back empty.
 */
#include "tools/common/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ozmira {

SmallFile ReadSmallFile(const std::string& path, std::size_t limit) {
  SmallFile file;
  auto cannot = [&](int error) {
    file.refusal = SmallFile::Refusal::CannotRead;
    file.reason = std::strerror(error);
    return file;
  };
  // Non-blocking, so that a FIFO cannot hold the caller up before it is refused.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannot(errno);
  struct stat info {};
  // The code is saved at once because close() may overwrite errno before the reason text is made.
  int error = fstat(fd, &info) != 0 ? errno : 0;
  if (!error && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= limit) {
    file.bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    unsigned char chunk[4096];
    ssize_t got = 0;
    // Reads past st_size, so a file that grew since fstat is still read to its end or until it
    // passes the limit.
    while (file.bytes.size() <= limit && (got = read(fd, chunk, sizeof chunk)) > 0)
      file.bytes.insert(file.bytes.end(), chunk, chunk + got);
    if (got < 0) error = errno;
  }
  close(fd);
  if (error) return cannot(error);
  if (S_ISDIR(info.st_mode))
    file.refusal = SmallFile::Refusal::Folder;
  else if (!S_ISREG(info.st_mode))
    file.refusal = SmallFile::Refusal::NotRegular;
  else if (static_cast<std::size_t>(info.st_size) > limit || file.bytes.size() > limit)
    file.refusal = SmallFile::Refusal::TooLarge;
  file.grew = file.bytes.size() > static_cast<std::size_t>(info.st_size);
  if (file.refusal != SmallFile::Refusal::None) file.bytes.clear();
  return file;
}

}  // namespace ozmira
