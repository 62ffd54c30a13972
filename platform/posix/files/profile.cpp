/*
 * Writes one key of a profile file, either into the calling thread's open batch or straight to
 * disk. Arguments and path are checked first, then the batch is tried, and only without one is the
 * file lock taken and the file rewritten. The exported function turns the resulting Refusal into a
 * BOOL, a debug text and the last error.
 */
#include "platform/posix/files/profile.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/posix/base/profile_text.h"
#include "platform/posix/files/file_rewrite.h"
#include "platform/posix/files/profile_batch.h"
#include "platform/posix/files/profile_location.h"
#include "platform/posix/files/profile_lock.h"
#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {
namespace {

Refusal WriteProfileString(const char* section, const char* key, const char* value,
                           const char* fileName) {
  if (!section || !key || !value) return {EINVAL, "a null section, key or value"};
  Refusal refusal;
  std::string path = ProfilePath(fileName, refusal);
  if (refusal) return refusal;
  // A trial edit of an empty text tests the strings now, because CloseBatch later dereferences the
  // result of the same edit unchecked.
  if (!EditProfileText("", section, key, value))
    return {EINVAL, "the section, key or value cannot be written as one line"};
  // Comes before the lock: a thread with a batch already holds the flock through its mutex's
  // descriptor, and a second descriptor would wait for the first.
  if (AddToBatch(path, {section, key, value})) return {};
  ProfileLock lock(path);
  if (lock.refusal()) return lock.refusal();
  // A lock held past the wait delays the write; it never drops it. Within a save whose
  // wait ran out already, the writes do not wait again.
  const bool waitedBefore = lock.TimedOutLately();
  // A wait of 0 still tries the lock, but never sleeps.
  const bool held = lock.Acquire(waitedBefore ? 0 : ProfileLockWaitMilliseconds());
  if (!held && !lock.WritesUnlocked()) return lock.refusal();
  if (!held && !waitedBefore) ReportUnlockedWrite(fileName, lock.refusal());
  return RewriteFile(
      path, [&](std::string_view text) { return EditProfileText(text, section, key, value); },
      held);
}

}  // namespace
}  // namespace ozmira::platform

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  using namespace ozmira::platform;
  Refusal refusal;
  try {
    refusal = WriteProfileString(section, key, value, fileName);
  } catch (const std::bad_alloc&) {
    refusal.error = ENOMEM;  // its reason, too, would need memory
  }
  if (!refusal) return TRUE;
  ReportRefusal(fileName, refusal);
  SetLastError(static_cast<DWORD>(refusal.error));
  return FALSE;
}
