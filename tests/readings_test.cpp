// Live readings: every getter reads its own field at its documented offset, for every
// user index, exactly as stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "OzmiraDev.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"

namespace ozmira::test {
namespace {

// Writes known values into the shared block and checks what the OZ_Get functions return for them.
// The fixture connects before each test, and Put stores a value at a raw byte offset, so a getter
// is mostly checked against numbers and not against the struct's own fields. Two tables pair
// getters with offsets and drive the per-user tests, where one user's entry follows another's by 8
// bytes for doubles and 4 for integers. The last test does without the fixture and clears
// SharedView itself.
class ReadingsTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    Connect();
  }
  template <class T>
  void Put(std::size_t offset, T value) {
    // Copying bytes works at any offset and alignment. T alone decides how many are written, which
    // is why the integer calls spell out their type.
    std::memcpy(MakeBlockBytes() + offset, &value, sizeof value);
  }
  unsigned char* MakeBlockBytes() { return reinterpret_cast<unsigned char*>(block()); }
};

struct DoubleGetter {
  const char* name;
  std::size_t offset;
  double (*get)(int);
};

// Each offset is that of user 0. OZ_GetRoll's user 3 is at 1544 + 8 * 3 = 1568, directly before
// OZ_GetDistance's first entry at 1576.
const DoubleGetter kDoubleGetters[] = {
    {"OZ_GetRoll", 1544, OZ_GetRoll},     {"OZ_GetDistance", 1576, OZ_GetDistance},
    {"OZ_GetX", 1608, OZ_GetX},           {"OZ_GetY", 1640, OZ_GetY},
    {"OZ_GetRawX", 1672, OZ_GetRawX},     {"OZ_GetRawY", 1704, OZ_GetRawY},
    {"OZ_GetThetaX", 1952, OZ_GetThetaX},
};

struct IntGetter {
  const char* name;
  std::size_t offset;
  int (*get)(int);
};

const IntGetter kIntGetters[] = {
    {"OZ_GetXYCounter", 1252, OZ_GetXYCounter},
    {"OZ_GetPower1", 1324, OZ_GetPower1},
    {"OZ_GetPower2", 1340, OZ_GetPower2},
    {"OZ_GetButton", 1400, OZ_GetButton},
};

TEST_F(ReadingsTest, EveryPerUserGetterReadsItsOwnEntry) {
  // A distinct value per field and per user, written at the documented raw offsets.
  for (int f = 0; f < static_cast<int>(std::size(kDoubleGetters)); ++f)
    for (int u = 0; u < 4; ++u) Put(kDoubleGetters[f].offset + 8 * u, 100.0 * (f + 1) + u + 0.5);
  for (std::size_t f = 0; f < std::size(kIntGetters); ++f)
    for (int u = 0; u < 4; ++u)
      Put<std::int32_t>(kIntGetters[f].offset + 4 * u,
                        static_cast<std::int32_t>(1000 * (f + 1) + u));

  // Reads start only after all writes, so overlapping entries would show. User 3 of OZ_GetX, third
  // in the table, must give 303.5, a value a double holds exactly.
  for (int f = 0; f < static_cast<int>(std::size(kDoubleGetters)); ++f)
    for (int u = 0; u < 4; ++u)
      EXPECT_EQ(kDoubleGetters[f].get(u), 100.0 * (f + 1) + u + 0.5)
          << kDoubleGetters[f].name << " user " << u;
  for (std::size_t f = 0; f < std::size(kIntGetters); ++f)
    for (int u = 0; u < 4; ++u)
      EXPECT_EQ(kIntGetters[f].get(u), static_cast<int>(1000 * (f + 1) + u))
          << kIntGetters[f].name << " user " << u;
}

TEST_F(ReadingsTest, DeviceWideFieldsReadAsStored) {
  Put<std::int32_t>(1392, 7);  // outside 0..3: no range test
  Put<std::uint8_t>(1238, 255);
  Put<std::int32_t>(1356, -42);
  EXPECT_EQ(OZ_GetCurrentUser(), 7);
  EXPECT_EQ(OZ_GetIRActive(), 255);  // widened without sign, not 1 and not -1
  EXPECT_EQ(OZ_GetLastError(), -42);
}

TEST_F(ReadingsTest, ButtonWordKeepsAllThirtyTwoBits) {
  // User 2's word is at 1408. Its top bit is set, so as an int it reads negative.
  Put<std::uint32_t>(1400 + 4 * 2, 0x8001FFFFu);
  EXPECT_EQ(OZ_GetButton(2), static_cast<int>(0x8001FFFFu));
  EXPECT_LT(OZ_GetButton(2), 0);
}

TEST_F(ReadingsTest, NonFiniteDoublesComeBackBitForBit) {
  const double values[] = {
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), -0.0, std::numeric_limits<double>::denorm_min()};
  std::uint64_t payloadNaN = 0x7FF4000000000123u;  // a signalling NaN with a payload
  for (double value : values) {
    block()->RawX[3] = value;
    double read = OZ_GetRawX(3);
    // Compared as bytes because a NaN is unequal even to itself, while -0.0 equals 0.0.
    EXPECT_EQ(std::memcmp(&read, &value, 8), 0) << value;
  }
  std::memcpy(&block()->ThetaX[0], &payloadNaN, 8);
  double read = OZ_GetThetaX(0);
  std::uint64_t bits;
  std::memcpy(&bits, &read, 8);
  EXPECT_EQ(bits, payloadNaN);
}

TEST_F(ReadingsTest, UserIndexOutsideTheArraysReadsZero) {
  // With no zero byte in the block, a zero result can come only from the index being refused.
  std::memset(block(), 0x5A, kSharedDataSize);
  // 4 is the first index past the end. 1 << 30 times 4 or 8 wraps to 0 in 32 bits, which would
  // land on user 0 if the offset were worked out first.
  for (int user : {-1, 4, 5, 1 << 30, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(OZ_GetX(user), 0.0) << user;
    EXPECT_EQ(OZ_GetThetaX(user), 0.0) << user;
    EXPECT_EQ(OZ_GetButton(user), 0) << user;
    EXPECT_EQ(OZ_GetPower2(user), 0) << user;
  }
}

TEST_F(ReadingsTest, ReadingChangesNothingInTheBlock) {
  std::memset(block(), 0xA5, kSharedDataSize);
  unsigned char before[kSharedDataSize];
  std::memcpy(before, block(), kSharedDataSize);
  for (int u = 0; u < 4; ++u) {
    // Results are dropped; only the comparison of the block with its copy matters.
    for (const auto& g : kDoubleGetters) g.get(u);
    for (const auto& g : kIntGetters) g.get(u);
  }
  OZ_GetCurrentUser();
  OZ_GetIRActive();
  OZ_GetLastError();
  EXPECT_EQ(std::memcmp(before, block(), kSharedDataSize), 0);
}

TEST(ReadingsUnconnectedTest, EveryGetterReadsZeroWithoutAView) {
  // Set here because an earlier test in the same process may have left a view behind.
  SharedView = nullptr;
  EXPECT_EQ(OZ_GetCurrentUser(), 0);
  EXPECT_EQ(OZ_GetIRActive(), 0);
  EXPECT_EQ(OZ_GetLastError(), 0);
  for (const auto& g : kDoubleGetters) EXPECT_EQ(g.get(0), 0.0) << g.name;
  for (const auto& g : kIntGetters) EXPECT_EQ(g.get(0), 0) << g.name;
}

}  // namespace
}  // namespace ozmira::test
