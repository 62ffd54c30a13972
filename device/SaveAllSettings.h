// The save of the persisted settings into the profile file.
#pragma once

#include <initializer_list>
#include <string_view>

namespace ozmira {

inline constexpr char kProfileFileName[] = "Ozmira.ini";
inline constexpr char kSettingsSection[] = "Settings";
// How long a save waits for another save of the profile to end before it gives up.
inline constexpr unsigned kProfileLockWaitMilliseconds = 1000;

// Writes the nineteen keys of section "Settings" of "Ozmira.ini", in their fixed order,
// each from its field read just before its key is written, one key write each, all
// under the profile's lock (the named mutex "Ozmira.ini"). A key write that fails is
// ignored and the next key is still written; a save that does not get the lock within
// kProfileLockWaitMilliseconds writes nothing. While unconnected it writes nothing.
// Returns 1.
int SaveAllSettings();

// Writes only the named keys of the same section, in the order given, each the same way
// as SaveAllSettings does (the calibration's keep step writes Mx, Bx, My and By so).
void WriteSettingKeys(std::initializer_list<std::string_view> keys);

}  // namespace ozmira
