#include "platform/posix/files/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace ozmira::platform {

ProfileLock::ProfileLock(const std::string& path) {
  std::string folderPath = FolderOf(path);
  int folder = OpenTrustedFolder(folderPath, refusal_);
  if (folder < 0) return;
  std::string name = "." + NameOf(path) + ".lock";
  path_ = folderPath + "/" + name;
  fd_ = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  close(folder);
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0)
    refusal_ = {errno, path_ + ": " + std::strerror(errno)};
  else if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077))
    refusal_ = {EACCES, path_ + " is not a file that only you may open"};
  if (refusal_ && fd_ >= 0) close(std::exchange(fd_, -1));
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) close(fd_);  // lets go of the lock too
}

bool RetryUntil(std::chrono::steady_clock::time_point deadline,
                const std::function<bool()>& attempt) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (attempt()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(32));
  }
}

bool ProfileLock::Acquire(int milliseconds) {
  int error = 0;
  bool held =
      RetryUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), [&] {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) error = errno;
        return error != 0;
      });
  if (error)
    refusal_ = {error, path_ + ": " + std::strerror(error)};
  else if (!held)
    refusal_ = {ETIMEDOUT, path_ + " stayed locked by another writer for " +
                               std::to_string(milliseconds) + " ms"};
  return held && !error;
}

void ProfileLock::Release() { flock(fd_, LOCK_UN); }

}  // namespace ozmira::platform
