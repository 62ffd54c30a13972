// The simulated device: four handsets moving on smooth, distinct paths.
#pragma once

#include "shared/SharedData.h"

namespace ozmira::driver {

// Raw camera coordinates span this area; the default mapping makes it the screen.
inline constexpr double kCameraWidth = 1024.0;
inline constexpr double kCameraHeight = 768.0;

// Puts the block into the state of a device just switched on: default settings, the
// identity mapping, nothing pressed.
void StartDevice(SharedData& block);

// Writes every live field for time `seconds` since the start: current handset, pointer
// and raw positions, roll, distance, ThetaX, signal levels, counters, buttons (an
// occasional press), IRActive and the 60-slot history. Each scalar is one store.
void StepDevice(SharedData& block, double seconds, long step);

}  // namespace ozmira::driver
