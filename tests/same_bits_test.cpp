// The averages and the calibration's mapping come out with the very bits that IEEE
// double arithmetic gives, on the table that the Windows DLL is checked against too
// (tests/windows/same_bits_test.cpp): the two builds agree to the last bit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OzmiraDev.h"
#include "calibration/CalibrationState.h"
#include "calibration/Mapping.h"
#include "shared/FieldAccess.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/SameBitsTable.h"

namespace ozmira {
namespace {

class SameBitsTest : public test::BlockTest {
 protected:
  void SetUp() override {
    test::BlockTest::SetUp();
    // The mapping is computed for a headless 1024x768 screen.
    unsetenv("DISPLAY");
    setenv("OZMIRA_SCREEN_SIZE", "1024x768", 1);
    MakeBlock();
    Connect();
  }

  static std::vector<test::SameBitsCase> Cases() {
    return test::ReadSameBitsTable(OZMIRA_SOURCE_DIR "/tests/data/same_bits.txt");
  }
};

TEST_F(SameBitsTest, AveragesOfTheTable) {
  for (const test::SameBitsCase& entry : Cases()) {
    if (entry.kind != "average") continue;
    SCOPED_TRACE(entry.line);
    const int count = static_cast<int>(entry.inputs.size());
    for (int s = 0; s < count; ++s) {
      HistorySample& sample = block()->History[s].Sample[0];
      Store(sample.Distance, entry.inputs[s]);
      Store(sample.Roll, entry.inputs[s]);
      Store(sample.ThetaX, entry.inputs[s]);
    }
    const std::uint64_t expected = test::Bits(entry.expected[0]);
    EXPECT_EQ(test::Bits(OZ_GetAverageDistance(count, 0)), expected);
    EXPECT_EQ(test::Bits(OZ_GetAverageRoll(count, 0)), expected);
    EXPECT_EQ(test::Bits(OZ_GetAverageThetaX(count, 0)), expected);
  }
}

TEST_F(SameBitsTest, MappingsOfTheTable) {
  for (const test::SameBitsCase& entry : Cases()) {
    if (entry.kind != "mapping") continue;
    SCOPED_TRACE(entry.line);
    CalibrationState.UpperLeftRawX = entry.inputs[0];
    CalibrationState.UpperLeftRawY = entry.inputs[1];
    CalibrationState.LowerRightRawX = entry.inputs[2];
    CalibrationState.LowerRightRawY = entry.inputs[3];
    ASSERT_TRUE(ComputeCalibration());
    EXPECT_EQ(test::Bits(OZ_GetMx()), test::Bits(entry.expected[0]));
    EXPECT_EQ(test::Bits(OZ_GetBx()), test::Bits(entry.expected[1]));
    EXPECT_EQ(test::Bits(OZ_GetMy()), test::Bits(entry.expected[2]));
    EXPECT_EQ(test::Bits(OZ_GetBy()), test::Bits(entry.expected[3]));
  }
}

}  // namespace
}  // namespace ozmira
