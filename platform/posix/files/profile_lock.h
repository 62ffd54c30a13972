// The lock that serialises every write of one profile file, between threads and
// processes: the profile's folder itself, held with flock on an open descriptor of the
// folder, so that the folder holds no file of the lock's own beside the profile. A
// process that dies lets go of its lock with it. Anyone who may read the folder may lock
// it too, so a writer that does not get the lock within its bounded wait writes all the
// same, unlocked, as a writer without a lock would: a lock held by a stranger delays a
// save, it never drops one. Writers that wait mark themselves (a read lock of the
// folder's descriptor, which keeps no one out), and a holder steps aside for them after
// its write, so that one saving in a loop cannot keep another out until its wait ends.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {

// How long a writer waits for the lock before it writes without it.
inline constexpr int kProfileLockWaitMilliseconds = 1000;
// That wait, or the one a test has set (testing::SetProfileLockWait).
int ProfileLockWaitMilliseconds();

// Calls `attempt` until it returns true or `deadline` passes, sleeping 1 ms at first and
// a little longer each time (at most `longestPause`), for locks that have no timed wait:
// a short hold of another writer costs a millisecond or two, a stuck one the whole wait.
// True when an attempt succeeded.
bool RetryUntil(std::chrono::steady_clock::time_point deadline,
                const std::function<bool()>& attempt,
                std::chrono::milliseconds longestPause = std::chrono::milliseconds(32));

class ProfileLock {
 public:
  // Opens the lock of the profile file at `path`: its folder, opened by the trust rule;
  // refusal() says why when the folder is missing or not to be trusted.
  explicit ProfileLock(const std::string& path);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  const Refusal& refusal() const { return refusal_; }
  // Takes the lock, waiting at most `milliseconds`; false (refusal ETIMEDOUT) when another
  // writer held it all that time, and the caller then writes without it.
  bool Acquire(int milliseconds);
  // Lets go of the lock when held.
  void Release();
  // Whether the calling thread's last wait for this lock ran out (and none succeeded
  // since): its next writes of the same save then do not wait again. ForgetTimeout ends
  // that, at the end of the save.
  bool TimedOutLately() const;
  void ForgetTimeout() const;

 private:
  std::string path_;  // the folder's
  int fd_ = -1;
  bool held_ = false;
  Refusal refusal_;
};

}  // namespace ozmira::platform
