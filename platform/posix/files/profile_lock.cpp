#include "platform/posix/files/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/testing.h"

namespace ozmira::platform {
namespace {

// How often a waiting writer tries again, and a holder looks whether the waiters are in.
constexpr std::chrono::milliseconds kWaitingPause(1);
// The longest a holder that let go steps aside for the writers waiting.
constexpr std::chrono::milliseconds kMostStepAside(50);

std::atomic<int> lockWait{kProfileLockWaitMilliseconds};

// The mark of the writers waiting: a read lock of the folder's byte 0, a record lock of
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

ProfileLock::ProfileLock(const std::string& path) : path_(FolderOf(path)) {
  fd_ = OpenTrustedFolder(path_, /*create=*/false, refusal_);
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
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) error = errno;
    return error != 0;
  };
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
    refusal_ = {ETIMEDOUT, path_ + " stayed locked by another writer for " +
                               std::to_string(milliseconds) + " ms"};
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
