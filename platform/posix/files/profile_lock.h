// The lock that serialises every write of one profile file, between threads and
// processes: ".NAME.lock" beside the file, in its trusted folder, a file of the caller's
// that only the caller (and root) may open, held with a record lock of the open file.
// Anyone who may read a folder may flock the folder itself, so the folder is no lock:
// another user could hold it for ever. A process that dies lets go of its lock with it.
// Writers that wait mark themselves, and a holder steps aside for them after its write,
// so that one saving in a loop cannot keep another out until its wait runs out.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/posix/files/trusted_path.h"

namespace ozmira::platform {

// How long a writer waits for the lock before it gives up, as on a file it may not write.
inline constexpr int kProfileLockWaitMilliseconds = 1000;

// Calls `attempt` until it returns true or `deadline` passes, sleeping 1 ms at first and
// a little longer each time (at most `longestPause`), for locks that have no timed wait:
// a short hold of another writer costs a millisecond or two, a stuck one the whole wait.
// True when an attempt succeeded.
bool RetryUntil(std::chrono::steady_clock::time_point deadline,
                const std::function<bool()>& attempt,
                std::chrono::milliseconds longestPause = std::chrono::milliseconds(32));

class ProfileLock {
 public:
  // Opens the lock of the profile file at `path`, creating it (mode 0600) when missing;
  // refusal() says why when it cannot be opened or is not the caller's own.
  explicit ProfileLock(const std::string& path);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  const Refusal& refusal() const { return refusal_; }
  // Takes the lock, waiting at most `milliseconds`; false (refusal ETIMEDOUT) when another
  // writer held it all that time.
  bool Acquire(int milliseconds);
  void Release();

 private:
  std::string path_;
  int fd_ = -1;
  Refusal refusal_;
};

}  // namespace ozmira::platform
