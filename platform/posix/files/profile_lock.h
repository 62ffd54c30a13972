// The lock that serialises every write of one profile file, between threads and
// processes: flock on the file ".NAME.lock" beside the profile NAME, which only the
// profile's owner may open (0600, in a folder that by the trust rule nobody else may
// write), so that no other account can take it, nor hold up a save: whoever may only
// read the folder or the profile locks nothing that counts. The file is made once, by
// the first save, empty, and never removed (removing it would let two writers hold two
// locks at once), so the folder holds the profile and this one file, nothing more. A
// process that dies lets go of its lock with it. A writer that does not get the lock
// within its bounded wait writes all the same, unlocked, as a writer without a lock
// would: a lock held too long delays a save, it never drops one. Writers that wait mark
// themselves (a read lock of the lock file's byte 0, which keeps no one out), and a
// holder steps aside for them after its write, so that one saving in a loop cannot keep
// another out until its wait ends.
#pragma once

#include <cerrno>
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
  // Opens the lock of the profile file at `path` in its folder, opened by the trust rule;
  // refusal() says why when the folder is missing or not to be trusted.
  explicit ProfileLock(const std::string& path);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  const Refusal& refusal() const { return refusal_; }
  // Takes the lock, waiting at most `milliseconds`; false when it is not held, with the
  // refusal: ETIMEDOUT when another writer held it all that time, ENOLCK when the lock
  // file cannot be opened or is not the owner's alone (WritesUnlocked: the caller then
  // writes without it), or why a save would be refused when the lock file is still to
  // be made (it is made only for a save that would go ahead).
  bool Acquire(int milliseconds);
  // Whether the last Acquire failed in a way after which the caller writes all the same.
  bool WritesUnlocked() const { return refusal_.error == ETIMEDOUT || refusal_.error == ENOLCK; }
  // Lets go of the lock when held.
  void Release();
  // Whether the calling thread's last wait for this lock ran out (and none succeeded
  // since): its next writes of the same save then do not wait again. ForgetTimeout ends
  // that, at the end of the save.
  bool TimedOutLately() const;
  void ForgetTimeout() const;

 private:
  // Opens the lock file into fd_, made when missing; false with the refusal.
  bool OpenLockFile();

  std::string profile_;  // the profile's path
  std::string path_;     // the folder's
  int folder_ = -1;
  int fd_ = -1;  // the lock file's
  bool held_ = false;
  Refusal refusal_;
};

}  // namespace ozmira::platform
