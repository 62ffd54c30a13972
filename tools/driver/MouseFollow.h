// Calibrating by hand without a device: handset 0 follows the X pointer.
#pragma once

#include <X11/Xlib.h>

#include "shared/SharedData.h"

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
  // Opens the display named by $DISPLAY; throws std::runtime_error when there is none.
  MouseFollower();
  ~MouseFollower();
  MouseFollower(const MouseFollower&) = delete;
  MouseFollower& operator=(const MouseFollower&) = delete;

  // Makes handset 0 the current one and gives it the pointer's position, taken back
  // through the camera map into raw coordinates. The left mouse button is its centre
  // ("OK") button, the right one the button that discards a new calibration. Its two
  // signal levels are present while the pointer is on the display's screen.
  void Follow(SharedData& block);

 private:
  Display* display_;
};

}  // namespace ozmira::driver
