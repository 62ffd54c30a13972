// The nineteen settings of the block that the profile file keeps, under the keys the
// file spells them with ("Sleepingfactor" with its small f), in the order in which every
// save writes them. The library saves them; the driver loads them at its start.
#pragma once

#include "shared/SharedData.h"

namespace ozmira {

inline constexpr int kSavedSettingCount = 19;

// Calls visit(key, field) for each saved setting in turn, `field` a pointer to the
// block's member (a double, std::int32_t or std::uint8_t).
template <class Visit>
constexpr void ForEachSavedSetting(Visit&& visit) {
  visit("D0", &SharedData::D0);
  visit("Mx", &SharedData::Mx);
  visit("Bx", &SharedData::Bx);
  visit("My", &SharedData::My);
  visit("By", &SharedData::By);
  visit("Cpixel", &SharedData::Cpixel);
  visit("ActivateCursor", &SharedData::ActivateCursor);
  visit("XYCounterMax", &SharedData::XYCounterMax);
  visit("RollCounterMax", &SharedData::RollCounterMax);
  visit("DistanceCounterMax", &SharedData::DistanceCounterMax);
  visit("SubframeInterpolation", &SharedData::SubframeInterpolation);
  visit("RotationCompensation", &SharedData::RotationCompensation);
  visit("Sleepingfactor", &SharedData::Sleepingfactor);
  visit("DistanceThresh", &SharedData::DistanceThresh);
  visit("StabThresh", &SharedData::StabThresh);
  visit("PowerThresh", &SharedData::PowerThresh);
  visit("CThetaX", &SharedData::CThetaX);
  visit("ClickStill", &SharedData::ClickStill);
  visit("ReadBufferLengthDelay", &SharedData::ReadBufferLengthDelay);
}

}  // namespace ozmira
