// The readings of all four handsets, their buttons and the history averages, through the
// DLL, from a block that the test writes as the driver would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "shared/SharedData.h"
#include "tests/windows/support/ScriptedBlock.h"

namespace ozmira::test {
namespace {

class Readings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(OZ_Initialize(), nullptr); }
  SharedData& block() { return scripted_.data(); }
  ScriptedBlock scripted_;
};
using ButtonsAndAverages = Readings;

TEST_F(Readings, EachHandsetsReadingsAreItsOwn) {
  for (int u = 0; u < kUserCount; ++u) {
    const double base = 100.0 * (u + 1);
    Store(block().X[u], base + 0.5);
    Store(block().Y[u], base + 0.25);
    Store(block().RawX[u], base + 0.125);
    Store(block().RawY[u], base + 0.0625);
    Store(block().Roll[u], -base);
    Store(block().Distance[u], base / 8);
    Store(block().ThetaX[u], base / 16);
    Store(block().Power1[u], 10 + u);
    Store(block().Power2[u], 20 + u);
    Store(block().XYCounter[u], 30 + u);
  }
  Store(block().CurrentUser, 2);
  EXPECT_EQ(OZ_GetCurrentUser(), 2);
  for (int u = 0; u < kUserCount; ++u) {
    SCOPED_TRACE("handset " + std::to_string(u));
    const double base = 100.0 * (u + 1);
    EXPECT_EQ(OZ_GetX(u), base + 0.5);
    EXPECT_EQ(OZ_GetY(u), base + 0.25);
    EXPECT_EQ(OZ_GetRawX(u), base + 0.125);
    EXPECT_EQ(OZ_GetRawY(u), base + 0.0625);
    EXPECT_EQ(OZ_GetRoll(u), -base);
    EXPECT_EQ(OZ_GetDistance(u), base / 8);
    EXPECT_EQ(OZ_GetThetaX(u), base / 16);
    EXPECT_EQ(OZ_GetPower1(u), 10 + u);
    EXPECT_EQ(OZ_GetPower2(u), 20 + u);
    EXPECT_EQ(OZ_GetXYCounter(u), 30 + u);
  }
  // Outside 0 to 3: nothing is read.
  EXPECT_EQ(OZ_GetX(4), 0.0);
  EXPECT_EQ(OZ_GetPower1(-1), 0);
}

std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The x86 DLL returns a double in the x87 register, and loading a signalling NaN there
// quiets it: that one comes back with its quiet bit set. The x64 DLL returns it in an SSE
// register, which keeps it as stored. Every other double, a quiet NaN with its sign and
// payload included, comes back bit for bit on both, as on Linux.
TEST_F(Readings, DoublesComeBackBitForBitButOnX86ASignallingNaNComesBackQuiet) {
  constexpr bool kX87Return = sizeof(void*) == 4;
  struct Case {
    std::uint64_t stored, read;
  };
  const Case cases[] = {
      // signalling NaNs: quieted on x86
      {0x7FF0000000000001u, kX87Return ? 0x7FF8000000000001u : 0x7FF0000000000001u},
      {0xFFF4000000000123u, kX87Return ? 0xFFFC000000000123u : 0xFFF4000000000123u},
      {0x7FF8000000000123u, 0x7FF8000000000123u},  // quiet NaNs
      {0xFFF8000000000000u, 0xFFF8000000000000u},
      {0x7FF0000000000000u, 0x7FF0000000000000u},  // infinities
      {0xFFF0000000000000u, 0xFFF0000000000000u},
      {0x8000000000000000u, 0x8000000000000000u},  // -0
      {0x0000000000000001u, 0x0000000000000001u},  // the smallest subnormal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.stored);
    double value;
    std::memcpy(&value, &c.stored, sizeof value);
    Store(block().RawX[3], value);
    Store(block().D0, value);
    EXPECT_EQ(BitsOf(OZ_GetRawX(3)), c.read);
    EXPECT_EQ(BitsOf(OZ_GetD0()), c.read);
  }
}

TEST_F(ButtonsAndAverages, DecodedFromTheButtonWordAndAveragedOverTheHistory) {
  // Handset 1 holds the centre button (bit 4) and the discard button (bit 9); a pressed
  // button is a clear bit.
  Store(block().Buttons[1], 0xFFFF & ~((1 << 4) | (1 << 9)));
  unsigned char out[12];
  std::fill(std::begin(out), std::end(out), 0xEE);
  OZ_GetButtons(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                &out[9], &out[10], &out[11], 1);
  const unsigned char expected[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << "output " << i + 1;
  // Handset 0 holds nothing.
  OZ_GetButtons(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                &out[9], &out[10], &out[11], 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], 0) << "output " << i + 1;

  for (int s = 0; s < kHistorySlotCount; ++s) {
    Store(block().History[s].Sample[3].Distance, static_cast<double>(s));
    Store(block().History[s].Sample[3].Roll, 2.0 * s);
    Store(block().History[s].Sample[3].ThetaX, -1.0 * s);
  }
  EXPECT_EQ(OZ_GetAverageDistance(4, 3), 1.5);  // (0 + 1 + 2 + 3) / 4
  EXPECT_EQ(OZ_GetAverageRoll(4, 3), 3.0);
  EXPECT_EQ(OZ_GetAverageThetaX(4, 3), -1.5);
  EXPECT_EQ(OZ_GetAverageDistance(100, 3), 29.5);  // all 60 slots
  EXPECT_EQ(OZ_GetAverageDistance(0, 3), 0.0);     // slot 0 alone
}

}  // namespace
}  // namespace ozmira::test
