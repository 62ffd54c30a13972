// Infrared codes and camera images through the DLL from ozmira-driver.exe: as the
// simulated device gives them, and from a driver that writes lengths outside their
// areas (-1, one past the area, INT_MIN, 2^30, INT_MAX, minus the area), which the DLL
// clamps without a byte outside a buffer of the documented size.
#include <gtest/gtest.h>

#include <algorithm>

#include "OzmiraDev.h"
#include "shared/SharedData.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/ImageChecks.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

constexpr std::size_t kCodeArea = 512, kImageArea = 530;

std::size_t Clamped(std::int32_t length, std::size_t area) {
  return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), area);
}

TEST(Transfers, CodesAndImagesOfTheSimulatedDevice) {
  DriverProgram driver({"--rate", "200"});
  ASSERT_NE(OZ_Initialize(), nullptr);
  const unsigned char code[] = {0x26, 0x5a, 0x2d};
  EXPECT_EQ(OZ_SendIRCode(code, 3), 1);
  Sleep(100);  // the driver takes the code sent as the device's code
  GuardedBuffer fetched(kCodeArea);
  int length = -7;
  EXPECT_EQ(OZ_GetIRCode(fetched.data(), &length), 1);
  ASSERT_EQ(length, 3);
  EXPECT_TRUE(fetched.Holds(code, 3));
  EXPECT_TRUE(fetched.UntouchedFrom(3));

  GuardedBuffer image(kImageArea);
  int width = 0, height = 0, size = 0;
  EXPECT_EQ(OZ_Image(&width, &height, &size, image.data()), 1);
  EXPECT_EQ(width, 24);
  EXPECT_EQ(height, 18);
  EXPECT_EQ(size, 432);
  EXPECT_TRUE(image.UntouchedFrom(432));
}

TEST(Transfers, HostileLengthsAreClampedToTheirAreas) {
  DriverProgram driver({"--rate", "200", "--hostile-lengths"});
  auto* view = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(view, nullptr);
  // The six lengths come in turn to code fetches: three fetches meet them all with
  // the queries' turns between.
  for (int i = 0; i < 6; ++i) {
    GuardedBuffer code(kCodeArea);
    int length = -7;
    EXPECT_EQ(OZ_GetIRCode(code.data(), &length), 1);
    EXPECT_EQ(static_cast<std::size_t>(length), Clamped(view->IRCodeLength, kCodeArea));
    EXPECT_TRUE(code.UntouchedFrom(static_cast<std::size_t>(length)));
  }
  // The image's length changes with every step of the driver.
  ExpectImagesWithinTheirBuffer();
  EXPECT_FALSE(driver.WaitExit(0)) << "the driver died";
}

}  // namespace
}  // namespace ozmira::test
