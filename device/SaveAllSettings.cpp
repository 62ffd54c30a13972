#include "device/SaveAllSettings.h"

#include <iterator>

#include "device/ValueText.h"
#include "platform/win32.h"
#include "shared/SharedView.h"

namespace ozmira {
namespace {

// The byte of a boolean setting is saved as the unsigned number it holds (200, not -56).
std::int32_t Widen(std::uint8_t byte) { return byte; }
template <class T>
T Widen(T value) {
  return value;
}

// One load of the field, at its own width, composed into the shared text buffer.
template <auto field>
const char* ComposeField(ValueTextBuffer& text) {
  return ComposeValueText(Widen(LoadField(field)), text);
}

struct SavedSetting {
  const char* key;
  const char* (*compose)(ValueTextBuffer& text);
};

// The keys as the profile spells them ("Sleepingfactor" with a small f), in the order
// in which every save writes them.
constexpr SavedSetting kSavedSettings[] = {
    {"D0", ComposeField<&SharedData::D0>},
    {"Mx", ComposeField<&SharedData::Mx>},
    {"Bx", ComposeField<&SharedData::Bx>},
    {"My", ComposeField<&SharedData::My>},
    {"By", ComposeField<&SharedData::By>},
    {"Cpixel", ComposeField<&SharedData::Cpixel>},
    {"ActivateCursor", ComposeField<&SharedData::ActivateCursor>},
    {"XYCounterMax", ComposeField<&SharedData::XYCounterMax>},
    {"RollCounterMax", ComposeField<&SharedData::RollCounterMax>},
    {"DistanceCounterMax", ComposeField<&SharedData::DistanceCounterMax>},
    {"SubframeInterpolation", ComposeField<&SharedData::SubframeInterpolation>},
    {"RotationCompensation", ComposeField<&SharedData::RotationCompensation>},
    {"Sleepingfactor", ComposeField<&SharedData::Sleepingfactor>},
    {"DistanceThresh", ComposeField<&SharedData::DistanceThresh>},
    {"StabThresh", ComposeField<&SharedData::StabThresh>},
    {"PowerThresh", ComposeField<&SharedData::PowerThresh>},
    {"CThetaX", ComposeField<&SharedData::CThetaX>},
    {"ClickStill", ComposeField<&SharedData::ClickStill>},
    {"ReadBufferLengthDelay", ComposeField<&SharedData::ReadBufferLengthDelay>},
};
static_assert(std::size(kSavedSettings) == 19);

// One key write; whatever it returns, the caller goes on with the next key.
void WriteSetting(const SavedSetting& setting, ValueTextBuffer& text) {
  WritePrivateProfileStringA(kSettingsSection, setting.key, setting.compose(text),
                             kProfileFileName);
}

// Runs `save` holding the profile's lock from before its first value is read until
// after its last key is written: of two saves at once, in two threads or two processes,
// the later one reads the block after the earlier one has written the file, so the file
// ends with the last values set. The stand-in also writes the keys of one save in one
// replace of the file when the lock is let go. A save that cannot have the lock within
// kProfileLockWaitMilliseconds writes nothing, as for a file that cannot be written.
template <class Save>
void UnderProfileLock(const Save& save) {
  HANDLE lock = CreateMutexA(nullptr, FALSE, kProfileFileName);
  if (!lock) return;
  DWORD wait = WaitForSingleObject(lock, kProfileLockWaitMilliseconds);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
    save();
    ReleaseMutex(lock);
  }
  CloseHandle(lock);
}

}  // namespace

int SaveAllSettings() {
  if (!CurrentView()) return 1;
  UnderProfileLock([] {
    ValueTextBuffer text;
    for (const SavedSetting& setting : kSavedSettings) WriteSetting(setting, text);
  });
  return 1;
}

void WriteSettingKeys(std::initializer_list<std::string_view> keys) {
  UnderProfileLock([&] {
    ValueTextBuffer text;
    for (std::string_view key : keys)
      for (const SavedSetting& setting : kSavedSettings)
        if (key == setting.key) WriteSetting(setting, text);
  });
}

}  // namespace ozmira
