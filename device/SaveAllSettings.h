// The save of the persisted settings into the profile file.
#pragma once

#include <initializer_list>
#include <string_view>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira {

using detail::kProfileFileName;
using detail::kProfileMutexName;
using detail::kSettingsSection;
// How long a save waits for another save of the profile to end before it gives up.
inline constexpr unsigned kProfileLockWaitMilliseconds = 1000;

// Writes the nineteen keys of section kSettingsSection of the profile, in their fixed order,
// each from its field read just before its key is written, one key write each, all
// under the profile's lock (the named mutex kProfileMutexName). A key write that fails is
// ignored and the next key is still written. A save never skips for the lock: one that
// does not get it within kProfileLockWaitMilliseconds, or finds the name taken by an
// object of another kind, writes all the same, unlocked. While unconnected it writes
// nothing.
// Returns 1.
int SaveAllSettings();

// Writes only the named keys of the same section, in the order given, each the same way
// as SaveAllSettings does (the calibration's keep step writes Mx, Bx, My and By so).
void WriteSettingKeys(std::initializer_list<std::string_view> keys);

}  // namespace ozmira
