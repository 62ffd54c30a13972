// The DLL's averages and calibration mapping come out with the very bits that IEEE
// double arithmetic gives, on the table that the Linux build is checked against too
// (tests/same_bits_test.cpp): the two builds agree to the last bit. The mappings come
// from whole calibrations, the handset played by the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "tests/support/SameBitsTable.h"
#include "tests/windows/support/Beside.h"
#include "tests/windows/support/ScriptedBlock.h"

namespace ozmira::test {
namespace {

std::vector<SameBitsCase> Cases() { return ReadSameBitsTable(BesideThisProgram("same_bits.txt")); }

TEST(SameBits, AveragesOfTheTable) {
  ScriptedBlock block;
  ASSERT_NE(OZ_Initialize(), nullptr);
  for (const SameBitsCase& entry : Cases()) {
    if (entry.kind != "average") continue;
    SCOPED_TRACE(entry.line);
    const int count = static_cast<int>(entry.inputs.size());
    for (int s = 0; s < count; ++s) {
      HistorySample& sample = block.data().History[s].Sample[0];
      Store(sample.Distance, entry.inputs[s]);
      Store(sample.Roll, entry.inputs[s]);
      Store(sample.ThetaX, entry.inputs[s]);
    }
    const std::uint64_t expected = Bits(entry.expected[0]);
    EXPECT_EQ(Bits(OZ_GetAverageDistance(count, 0)), expected);
    EXPECT_EQ(Bits(OZ_GetAverageRoll(count, 0)), expected);
    EXPECT_EQ(Bits(OZ_GetAverageThetaX(count, 0)), expected);
  }
}

// A calibration that takes the two corners at these raw readings and keeps the result;
// SECONDS count from the calibration window's appearance, whose timer ticks once a
// second. Every press and release spans a tick.
std::string KeptCalibration(const std::vector<double>& corners) {
  char text[512];
  std::snprintf(text, sizeof text,
                "0 user 0\n0 power 0 60 50\n0 raw 0 %.17g %.17g\n0.4 press 0 centre\n"
                "1.6 release 0 centre\n1.7 raw 0 %.17g %.17g\n2.4 press 0 centre\n"
                "3.6 release 0 centre\n3.9 press 0 centre\n4.3 release 0 centre\n",
                corners[0], corners[1], corners[2], corners[3]);
  return text;
}

TEST(SameBits, MappingsOfTheTable) {
  ScriptedBlock block;
  ASSERT_NE(OZ_Initialize(), nullptr);
  // The mapping is computed for the screen of the table.
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  for (const SameBitsCase& entry : Cases()) {
    if (entry.kind != "mapping") continue;
    SCOPED_TRACE(entry.line);
    block.Play(KeptCalibration(entry.inputs), "OZMIRA");
    OZ_Calibration();
    block.Finish();
    EXPECT_EQ(Bits(OZ_GetMx()), Bits(entry.expected[0]));
    EXPECT_EQ(Bits(OZ_GetBx()), Bits(entry.expected[1]));
    EXPECT_EQ(Bits(OZ_GetMy()), Bits(entry.expected[2]));
    EXPECT_EQ(Bits(OZ_GetBy()), Bits(entry.expected[3]));
  }
}

}  // namespace
}  // namespace ozmira::test
