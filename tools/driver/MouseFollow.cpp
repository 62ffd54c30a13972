#include "tools/driver/MouseFollow.h"

#include "shared/FieldAccess.h"
#include "tools/driver/Simulation.h"

namespace ozmira::driver {
namespace {

constexpr std::int32_t kLevel1 = 60, kLevel2 = 50;

}  // namespace

void MouseFollower::Follow(SharedData& block) {
  const PointerState pointer = pointer_.Read();
  std::int32_t word = kNothingPressed;
  if (pointer.leftButton) word &= ~(std::int32_t{1} << kCentreButtonBit);
  if (pointer.rightButton) word &= ~(std::int32_t{1} << kDiscardButtonBit);
  Store(block.CurrentUser, std::int32_t{kFollowedHandset});
  Store(block.RawX[kFollowedHandset], (pointer.x - kCameraOffsetX) / kCameraScale);
  Store(block.RawY[kFollowedHandset], (pointer.y - kCameraOffsetY) / kCameraScale);
  Store(block.Buttons[kFollowedHandset], word);
  // Both signal levels while the pointer is on this screen, none when it has left it.
  Store(block.Power1[kFollowedHandset], pointer.onScreen ? kLevel1 : 0);
  Store(block.Power2[kFollowedHandset], pointer.onScreen ? kLevel2 : 0);
}

}  // namespace ozmira::driver
