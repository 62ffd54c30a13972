// The profile writes of a thread that owns a profile's mutex (profile_mutex.h): they wait
// in the thread's batch and reach the file together, in one rewrite, when the thread
// lets the mutex go. So a save of many keys reads the file once and replaces it once,
// and every value it writes was read under the lock.
#pragma once

#include <string>

#include "platform/posix/base/trusted_path.h"

namespace ozmira::platform {

struct ProfileEdit {
  std::string section, key, value;
};

// Starts the calling thread's batch for the profile file at `path`.
void OpenBatch(const std::string& path);

// Adds the edit to the calling thread's batch for `path`; false when there is none.
bool AddToBatch(const std::string& path, ProfileEdit edit);

// Ends the batch: every edit, in the order made, in one rewrite of the file (the caller
// holds its lock). No refusal when there was nothing to write.
Refusal CloseBatch(const std::string& path);

// Tells, under OZMIRA_DEBUG=1, that a write of the profile `fileName` was refused, and
// why; within a save (SaveScope) a reason told once is not told again, so that a refused
// save of nineteen keys says so in one line.
void ReportRefusal(const char* fileName, const Refusal& refusal);

// Tells that a write of the profile `fileName` goes ahead without the lock, and why
// (ProfileLock::WritesUnlocked: "waited 1000 ms for the lock another writer holds").
void ReportUnlockedWrite(const char* fileName, const Refusal& refusal);

// The span of one save on the calling thread, from its mutex's making to its close.
class SaveScope {
 public:
  SaveScope();
  ~SaveScope();
  SaveScope(const SaveScope&) = delete;
  SaveScope& operator=(const SaveScope&) = delete;
};

}  // namespace ozmira::platform
