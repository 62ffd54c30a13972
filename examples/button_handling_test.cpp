// How an application tests its own button handling without a device or root: a
// GoogleTest test run by ozmira_add_driver_test() under a private driver that plays
// examples/centre_presses.txt. The "application" here counts the centre button's presses
// of the current handset until the discard button is pressed.
#include <gtest/gtest.h>

#include <chrono>
#include <ozmira/ozmira.hpp>

namespace {

// The application's code under test.
int CountCentrePressesUntilDiscard(ozmira::Device& device, std::chrono::seconds within) {
  ozmira::EventStream events(device);
  int presses = 0;
  while (auto event = events.next_for(within)) {
    if (event->kind != ozmira::EventKind::press || event->user != device.current_user()) continue;
    if (event->button == ozmira::Button::discard) break;
    if (event->button == ozmira::Button::centre) ++presses;
  }
  return presses;
}

TEST(ButtonHandling, CountsEachCentrePressUntilDiscard) {
  auto device = ozmira::Device::connect();
  ASSERT_TRUE(device) << device.error().message;
  EXPECT_EQ(CountCentrePressesUntilDiscard(*device, std::chrono::seconds(5)), 2);
}

}  // namespace
