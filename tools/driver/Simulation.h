// The simulated device: four handsets moving on smooth, distinct paths.
#pragma once

#include <optional>

#include "shared/SharedData.h"

namespace ozmira::driver {

// Raw camera coordinates span this area; the default mapping makes it the screen.
inline constexpr double kCameraWidth = 1024.0;
inline constexpr double kCameraHeight = 768.0;

// Puts the block into the state of a device just switched on: default settings, the
// identity mapping, nothing pressed.
void StartDevice(SharedData& block);

// The button word of a handset with nothing pressed: a pressed button is a clear bit.
inline constexpr std::int32_t kNothingPressed = 0xFFFF;
// The bits of the centre ("OK") button and of the button that discards a calibration.
inline constexpr int kCentreButtonBit = 4;
inline constexpr int kDiscardButtonBit = 9;

// Moves the four handsets for time `seconds` since the start: current handset, raw
// positions, roll, distance, ThetaX, signal levels and buttons (an occasional press).
// A `followed` handset is left alone and the current handset too, so that a reader
// never sees them change between the animation and whatever sets them instead.
void AnimateHandsets(SharedData& block, double seconds, std::optional<int> followed = {});

// Derives what follows from the handsets' state, whoever set it: pointer positions
// through the mapping in force, counters, IRActive and the 60-slot history. Each
// scalar is one store.
void PublishReadings(SharedData& block, long step);

}  // namespace ozmira::driver
