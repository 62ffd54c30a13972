// Calibrating by hand without a device: handset 0 follows the mouse pointer.
#pragma once

#include "shared/SharedData.h"
#include "tools/driver/Pointer.h"

namespace ozmira::driver {

// The fixed camera of the simulation: screen = kCameraScale * raw + kCameraOffsetX (and
// Y). A calibration done by hand finds this map again, up to how exactly the person
// pointed at the corners.
inline constexpr double kCameraScale = 1.25;
inline constexpr double kCameraOffsetX = -40.0;
inline constexpr double kCameraOffsetY = -30.0;

// The handset that follows the pointer; it is the current handset throughout.
inline constexpr int kFollowedHandset = 0;

class MouseFollower {
 public:
  // Makes handset 0 the current one and gives it the pointer's position, taken back
  // through the camera map into raw coordinates. The left mouse button is its centre
  // ("OK") button, the right one the button that discards a new calibration. Its two
  // signal levels are present while the pointer is on the screen.
  void Follow(SharedData& block);

 private:
  Pointer pointer_;  // throws on construction when there is none to follow
};

}  // namespace ozmira::driver
