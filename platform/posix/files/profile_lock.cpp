#include "platform/posix/files/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/posix/base/profile_check.h"
#include "platform/testing.h"

namespace ozmira::platform {
namespace {

// How often a waiting writer tries again, and a holder looks whether the waiters are in.
constexpr std::chrono::milliseconds kWaitingPause(1);
// The longest a holder that let go steps aside for the writers waiting.
constexpr std::chrono::milliseconds kMostStepAside(50);

std::atomic<int> lockWait{kProfileLockWaitMilliseconds};

// The mark of the writers waiting: a read lock of the lock file's byte 0, a record lock of
// the open descriptor, independent of the flock that is the lock itself.
bool MarkWaiting(int fd, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool OthersWait(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// The folder whose lock the calling thread last waited for in vain.
thread_local std::string timedOutFolder;

}  // namespace

ProfileLock::ProfileLock(const std::string& path) : profile_(path), path_(FolderOf(path)) {
  folder_ = OpenTrustedFolder(path_, /*create=*/false, refusal_);
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) close(fd_);  // lets go of the lock too
  if (folder_ >= 0) close(folder_);
}

bool ProfileLock::OpenLockFile() {
  const std::string name = "." + NameOf(profile_) + ".lock";
  const std::string lockPath = path_ + "/" + name;
  constexpr int kOpen = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = openat(folder_, name.c_str(), kOpen);
  if (fd < 0 && errno == ENOENT) {
    // Made only for a save that would go ahead, so that a refused one leaves the folder
    // as it was.
    if (Refusal refusal = CheckProfileWrite(profile_)) {
      refusal_ = refusal;
      return false;
    }
    fd = openat(folder_, name.c_str(), kOpen | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) fd = openat(folder_, name.c_str(), kOpen);
    // Root saving into a user's folder makes the lock that user's, who could not open
    // it otherwise.
    struct stat folder {};
    if (fd >= 0 && geteuid() == 0 && fstat(folder_, &folder) == 0 && folder.st_uid != 0)
      (void)!fchown(fd, folder.st_uid, folder.st_gid);
  }
  if (fd < 0) {
    refusal_ = {ENOLCK, lockPath + ": " + std::strerror(errno)};
    return false;
  }
  // Nobody but its owner may open it, or whoever can would hold the lock too.
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    problem = "not a regular file";
  else if (info.st_uid != geteuid() && geteuid() != 0)
    problem = "owned by user " + std::to_string(info.st_uid);
  else if ((info.st_mode & 0077) && fchmod(fd, 0600) != 0)
    problem = "others may open it";
  if (!problem.empty()) {
    close(fd);
    refusal_ = {ENOLCK, lockPath + " is no lock of yours: " + problem};
    return false;
  }
  fd_ = fd;
  return true;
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
  if (fd_ < 0 && !OpenLockFile()) {
    if (refusal_.error == ENOLCK) timedOutFolder = path_;  // the save's writes go unlocked
    return held_ = false;
  }
  int error = 0;
  auto attempt = [&] {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) error = errno;
    return error != 0;
  };
  const auto start = std::chrono::steady_clock::now();
  held_ = attempt();
  if (!held_ && !error) {
    // Marked as waiting, so that the holder steps aside after its write instead of
    // taking the lock straight back for its next one.
    MarkWaiting(fd_, F_RDLCK);
    held_ = RetryUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                       attempt, kWaitingPause);
    MarkWaiting(fd_, F_UNLCK);
  }
  held_ = held_ && !error;
  if (held_)
    timedOutFolder.clear();
  else if (!error)
    timedOutFolder = path_;
  if (error)
    refusal_ = {error, path_ + ": " + std::strerror(error)};
  else if (!held_)
    refusal_ = {ETIMEDOUT, "waited " +
                               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count()) +
                               " ms for the lock another writer holds"};
  return held_;
}

int ProfileLockWaitMilliseconds() { return lockWait; }

bool ProfileLock::TimedOutLately() const { return !path_.empty() && timedOutFolder == path_; }

void ProfileLock::ForgetTimeout() const {
  if (TimedOutLately()) timedOutFolder.clear();
}

void ProfileLock::Release() {
  if (!std::exchange(held_, false)) return;
  flock(fd_, LOCK_UN);
  // A writer that saves again at once would otherwise win the lock back before a waiter
  // wakes to poll for it, save after save, until that waiter's wait runs out: so the
  // holder lets the waiters in first, which drop their mark once they hold the lock. A
  // mark that stays (a stranger's, or a waiter not scheduled) holds it up boundedly.
  const auto until = std::chrono::steady_clock::now() + kMostStepAside;
  while (OthersWait(fd_) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kWaitingPause);
}

}  // namespace ozmira::platform

void ozmira::testing::SetProfileLockWait(int milliseconds) {
  ozmira::platform::lockWait =
      milliseconds < 0 ? ozmira::platform::kProfileLockWaitMilliseconds : milliseconds;
}
