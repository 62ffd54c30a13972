#include "platform/posix/files/profile_mutex.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "platform/posix/files/profile_batch.h"
#include "platform/posix/files/profile_location.h"
#include "platform/posix/files/profile_lock.h"
#include "platform/posix/kernel/handle.h"
#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {
namespace {

struct ProfileMutex : KernelObject {
  ProfileMutex(const std::string& profilePath, Refusal refusal)
      : path(profilePath), lock(profilePath), refused(std::move(refusal)) {
    if (!refused) refused = lock.refusal();
  }
  // Closed by the thread that saved: its writes after a wait that ran out are over.
  ~ProfileMutex() override { lock.ForgetTimeout(); }
  // Made and closed on the thread that saves.
  SaveScope save;
  std::string path;
  ProfileLock lock;
  // Why the profile cannot be saved at all, told once: its writes then fail unsaid.
  Refusal refused;
  // The file lock keeps out other handles, in this process as in others; this keeps out
  // the other threads that wait on this same handle.
  std::mutex handleOwner;
  // Read by any thread that waits on the handle, written by its owner.
  std::atomic<std::thread::id> owner{};
  std::atomic<int> depth{0};
};

// The wait's deadline spent partly on the threads of this handle, the rest on the file.
DWORD Wait(ProfileMutex& mutex, DWORD milliseconds) {
  if (mutex.depth > 0 && mutex.owner == std::this_thread::get_id()) {
    ++mutex.depth;
    return WAIT_OBJECT_0;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (!RetryUntil(deadline, [&] { return mutex.handleOwner.try_lock(); })) return WAIT_TIMEOUT;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (!mutex.refused &&
      !mutex.lock.Acquire(static_cast<int>(std::max<std::int64_t>(0, left.count())))) {
    mutex.handleOwner.unlock();
    if (mutex.lock.WritesUnlocked())
      ReportUnlockedWrite(NameOf(mutex.path).c_str(), mutex.lock.refusal());
    else
      ReportRefusal(NameOf(mutex.path).c_str(), mutex.lock.refusal());
    return WAIT_TIMEOUT;
  }
  try {
    // A profile that cannot be saved gets no batch: each write is refused, unsaid.
    if (!mutex.refused) OpenBatch(mutex.path);
  } catch (...) {
    mutex.lock.Release();
    mutex.handleOwner.unlock();
    throw;
  }
  mutex.owner = std::this_thread::get_id();
  mutex.depth = 1;
  return WAIT_OBJECT_0;
}

// "OzmiraDev/" + a profile's name is the mutex of that profile (kProfileMutexName): a name
// of its own that no other program takes by accident; an absolute path names its file
// directly.
const char* ProfileNameOf(const char* name) {
  if (!name || name[0] == '/') return name;
  const char* slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}

}  // namespace
}  // namespace ozmira::platform

using ozmira::platform::ObjectOf;
using ozmira::platform::ProfileMutex;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  using namespace ozmira::platform;
  Refusal refusal;
  refusal.error = EINVAL;
  try {
    refusal.why = "not a name of a profile file";
    std::string path = initialOwner ? "" : ProfilePath(ProfileNameOf(name), refusal);
    // The mutex of a profile that cannot be saved is made all the same, so that the
    // refusal is told once for the whole save.
    if (!initialOwner && refusal.error != EINVAL) {
      auto mutex = std::make_unique<ProfileMutex>(path, refusal);
      if (mutex->refused) ReportRefusal(name, mutex->refused);
      return static_cast<KernelObject*>(mutex.release());
    }
  } catch (const std::bad_alloc&) {
    refusal.error = ENOMEM;
  }
  ReportRefusal(name, refusal);
  SetLastError(static_cast<DWORD>(refusal.error));
  return nullptr;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ProfileMutex* mutex = ObjectOf<ProfileMutex>(handle);
  if (!mutex) {
    SetLastError(EINVAL);
    return WAIT_FAILED;
  }
  try {
    DWORD result = Wait(*mutex, milliseconds);
    if (result == WAIT_TIMEOUT) SetLastError(ETIMEDOUT);
    return result;
  } catch (const std::bad_alloc&) {
    SetLastError(ENOMEM);
    return WAIT_FAILED;
  }
}

BOOL ReleaseMutex(HANDLE handle) {
  using namespace ozmira::platform;
  ProfileMutex* mutex = ObjectOf<ProfileMutex>(handle);
  if (!mutex || mutex->depth == 0 || mutex->owner != std::this_thread::get_id()) {
    SetLastError(EPERM);
    return FALSE;
  }
  if (--mutex->depth > 0) return TRUE;
  if (Refusal refusal = CloseBatch(mutex->path))
    ReportRefusal(NameOf(mutex->path).c_str(), refusal);
  mutex->lock.Release();
  // Cleared before the unlock: afterwards it could wipe out the id that the next owner has just
  // stored.
  mutex->owner = std::thread::id();
  mutex->handleOwner.unlock();
  return TRUE;
}
