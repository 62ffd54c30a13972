// The settings the library saved to the profile, loaded into the block at the driver's
// start, so that a restart keeps every setting and the calibration.
#pragma once

#include "shared/SharedData.h"
#include "tools/driver/ProfileFile.h"

namespace ozmira::driver {

// Stores the nineteen saved settings of `profile` into the block being prepared, over
// the defaults that StartDevice stored. A key that is missing, malformed or not finite
// keeps its default, with one line of the log naming it; a profile that is missing or
// not to be trusted leaves every default, with one line saying so.
void LoadSavedSettings(SharedData& block, const ProfileFile& profile);

}  // namespace ozmira::driver
