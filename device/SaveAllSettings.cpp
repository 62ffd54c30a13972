#include "device/SaveAllSettings.h"

#include "platform/win32.h"
#include "shared/SavedSettings.h"
#include "shared/SharedView.h"

namespace ozmira {
namespace {

using detail::ComposeValueText;
using detail::ValueTextBuffer;

// The byte of a boolean setting is saved as the unsigned number it holds (200, not -56).
std::int32_t Widen(std::uint8_t byte) { return byte; }
template <class T>
T Widen(T value) {
  return value;
}

// One key write from one load of the field, at its own width; whatever it returns, the
// caller goes on with the next key.
template <class T>
void WriteSetting(const char* key, T SharedData::*field, ValueTextBuffer& text) {
  WritePrivateProfileStringA(kSettingsSection, key, ComposeValueText(Widen(LoadField(field)), text),
                             kProfileFileName);
}

// Runs `save` holding the profile's lock from before its first value is read until
// after its last key is written: of two saves at once, in two threads or two processes,
// the later one reads the block after the earlier one has written the file, so the file
// ends with the last values set. The stand-in also writes the keys of one save in one
// replace of the file when the lock is let go. A save that cannot have the lock within
// kProfileLockWaitMilliseconds, or cannot make it at all (its name taken by another
// kind of object), still writes, as a save without a lock would: a lock held too long
// delays the save, it never drops it.
template <class Save>
void UnderProfileLock(const Save& save) {
  HANDLE lock = CreateMutexA(nullptr, FALSE, kProfileMutexName);
  const DWORD wait = lock ? WaitForSingleObject(lock, kProfileLockWaitMilliseconds) : WAIT_FAILED;
  save();
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ReleaseMutex(lock);
  if (lock) CloseHandle(lock);
}

}  // namespace

int SaveAllSettings() {
  if (!CurrentView()) return 1;
  UnderProfileLock([] {
    ValueTextBuffer text;
    ForEachSavedSetting([&](const char* key, auto field) { WriteSetting(key, field, text); });
  });
  return 1;
}

void WriteSettingKeys(std::initializer_list<std::string_view> keys) {
  UnderProfileLock([&] {
    ValueTextBuffer text;
    for (std::string_view key : keys)
      ForEachSavedSetting([&](const char* name, auto field) {
        if (key == name) WriteSetting(name, field, text);
      });
  });
}

}  // namespace ozmira
