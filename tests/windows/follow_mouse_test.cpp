// ozmira-driver.exe --follow-mouse: handset 0 follows the Windows cursor through the
// simulated camera's fixed map (screen = 1.25 x raw - 40 across, 1.25 x raw - 30 down),
// and the left and right buttons are its centre and discard buttons.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>

#include "OzmiraDev.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

// The twelve outputs of OZ_GetButtons for handset 0; [4] is the centre, [9] the discard.
std::array<unsigned char, 12> Buttons() {
  std::array<unsigned char, 12> b{};
  OZ_GetButtons(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
                &b[11], 0);
  return b;
}

void Mouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// Waits up to a second for `condition`, as the driver takes a look each update.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int waited = 0; waited < 1000; waited += 10) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

TEST(FollowMouse, HandsetZeroFollowsTheCursorAndItsButtons) {
  DriverProgram driver({"--follow-mouse", "--rate", "200"});
  ASSERT_NE(OZ_Initialize(), nullptr);
  for (const POINT& at : {POINT{200, 170}, POINT{810, 600}}) {
    ASSERT_TRUE(SetCursorPos(at.x, at.y));
    EXPECT_TRUE(Eventually([&] { return OZ_GetRawX(0) == (at.x + 40) / 1.25; }))
        << OZ_GetRawX(0) << " for x " << at.x;
    EXPECT_EQ(OZ_GetRawY(0), (at.y + 30) / 1.25);
  }
  EXPECT_EQ(OZ_GetCurrentUser(), 0);
  EXPECT_GT(OZ_GetPower1(0), 0);

  Mouse(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(Eventually([] { return Buttons()[4] == 1; })) << "the centre button";
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Eventually([] { return Buttons()[4] == 0; }));
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  EXPECT_TRUE(Eventually([] { return Buttons()[9] == 1; })) << "the discard button";
  Mouse(MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(Eventually([] { return Buttons()[9] == 0; }));
}

}  // namespace
}  // namespace ozmira::test
