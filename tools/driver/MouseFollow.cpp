#include "tools/driver/MouseFollow.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "shared/FieldAccess.h"
#include "tools/driver/Simulation.h"

namespace ozmira::driver {
namespace {

constexpr std::int32_t kLevel1 = 60, kLevel2 = 50;

}  // namespace

MouseFollower::MouseFollower() {
  const char* name = std::getenv("DISPLAY");
  display_ = name && *name ? XOpenDisplay(name) : nullptr;
  if (!display_)
    throw std::runtime_error(std::string("--follow-mouse needs an X display, and DISPLAY ") +
                             (name && *name ? "names none that answers" : "is not set"));
}

MouseFollower::~MouseFollower() { XCloseDisplay(display_); }

void MouseFollower::Follow(SharedData& block) {
  Window root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  const bool onScreen = XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y,
                                      &windowX, &windowY, &mask);
  std::int32_t word = kNothingPressed;
  if (mask & Button1Mask) word &= ~(std::int32_t{1} << kCentreButtonBit);
  if (mask & Button3Mask) word &= ~(std::int32_t{1} << kDiscardButtonBit);
  Store(block.CurrentUser, std::int32_t{kFollowedHandset});
  Store(block.RawX[kFollowedHandset], (x - kCameraOffsetX) / kCameraScale);
  Store(block.RawY[kFollowedHandset], (y - kCameraOffsetY) / kCameraScale);
  Store(block.Buttons[kFollowedHandset], word);
  // Both signal levels while the pointer is on this screen, none when it has left it.
  Store(block.Power1[kFollowedHandset], onScreen ? kLevel1 : 0);
  Store(block.Power2[kFollowedHandset], onScreen ? kLevel2 : 0);
}

}  // namespace ozmira::driver
