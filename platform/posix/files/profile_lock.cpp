#include "platform/posix/files/profile_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace ozmira::platform {
namespace {

// The lock file's two bytes: the lock itself, and the mark of the writers waiting for it.
// Record locks of the open file, not of the process, so that threads exclude each other
// as processes do; a process that dies lets go of its locks with it.
constexpr off_t kLockByte = 0, kWaitingByte = 1;

// How often a waiting writer tries again; the holder steps aside for a few of these.
constexpr std::chrono::milliseconds kWaitingPause(1);

bool LockByte(int fd, short type, off_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool OthersWait(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = kWaitingByte;
  range.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

}  // namespace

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
                const std::function<bool()>& attempt, std::chrono::milliseconds longestPause) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (attempt()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, longestPause);
  }
}

bool ProfileLock::Acquire(int milliseconds) {
  int error = 0;
  auto attempt = [&] {
    if (LockByte(fd_, F_WRLCK, kLockByte)) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) error = errno;
    return error != 0;
  };
  bool held = attempt();
  if (!held && !error) {
    // Marked as waiting, so that the holder steps aside after its write instead of
    // taking the lock straight back for its next one.
    LockByte(fd_, F_RDLCK, kWaitingByte);
    held = RetryUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                      attempt, kWaitingPause);
    LockByte(fd_, F_UNLCK, kWaitingByte);
  }
  if (error)
    refusal_ = {error, path_ + ": " + std::strerror(error)};
  else if (!held)
    refusal_ = {ETIMEDOUT, path_ + " stayed locked by another writer for " +
                               std::to_string(milliseconds) + " ms"};
  return held && !error;
}

void ProfileLock::Release() {
  LockByte(fd_, F_UNLCK, kLockByte);
  // A writer that saves again at once would otherwise win the lock back before a waiter
  // wakes to poll for it, save after save, until that waiter's wait runs out.
  if (OthersWait(fd_)) std::this_thread::sleep_for(kWaitingPause * 3);
}

}  // namespace ozmira::platform
