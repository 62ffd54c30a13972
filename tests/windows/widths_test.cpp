// Both widths on one device: this program (and ozmira.exe beside it) of one width against
// ozmira-driver.exe of the other, in one 64-bit Wine prefix, where the 32-bit side runs
// through WoW64. One block and one profile file in the Windows folder serve both: the
// layout each width's compiler gives the block, the readings, a save the other width's
// driver loads, requests and a query the other width's driver serves, and a whole
// calibration. OZMIRA_OTHER_WIDTH_DIR names the other width's build folder as Windows
// sees it; scripts/windows-test.sh runs it both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "OzmiraDev.h"
#include "tests/support/DriverRequests.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/windows/support/BlockLayout.h"
#include "tests/windows/support/Profile.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

constexpr int kWidth = sizeof(void*) * 8;

class Widths : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* other = std::getenv("OZMIRA_OTHER_WIDTH_DIR");
    ASSERT_NE(other, nullptr) << "OZMIRA_OTHER_WIDTH_DIR must name the other width's build "
                                 "folder (scripts/windows-test.sh sets it)";
    other_ = other;
    DeleteFileA(ProfilePath().c_str());
  }

  std::string Other(const std::string& name) const { return other_ + "\\" + name; }
  std::string OtherDriver() const { return Other("ozmira-driver.exe"); }

  // A scenario file in the temporary folder, which both widths see alike.
  static std::string Scenario(const std::string& text) {
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    const std::string path =
        std::string(folder) + "ozmira-widths-" + std::to_string(GetCurrentProcessId()) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string other_;
};

TEST_F(Widths, TheBlockHasOneLayoutForBothWidths) {
  const RunResult other = RunProgram(Other("block-layout.exe"), {});
  ASSERT_EQ(other.status, 0u) << other.output;
  EXPECT_EQ(BlockLayoutText().rfind("SharedData 11792 8\n", 0), 0u) << BlockLayoutText();
  EXPECT_EQ(other.output, BlockLayoutText())
      << "the " << kWidth << "-bit layout against the " << (kWidth == 32 ? 64 : 32) << "-bit one";
}

TEST_F(Widths, TheOtherWidthsDriverIsReadAsItWrites) {
  const std::string scenario =
      Scenario("0 user 2\n0 power 2 60 50\n0 raw 2 100 200\n0 press 2 centre\n");
  DriverProgram driver({"--rate", "200", "--scenario", scenario}, DriverProgram::Profile::Ignore,
                       OtherDriver());
  ASSERT_NE(OZ_Initialize(), nullptr);
  for (int waited = 0; OZ_GetRawX(2) != 100.0 && waited < 10000; waited += 10) Sleep(10);
  EXPECT_EQ(OZ_GetRawX(2), 100.0);
  EXPECT_EQ(OZ_GetRawY(2), 200.0);
  EXPECT_EQ(OZ_GetCurrentUser(), 2);
  EXPECT_EQ(OZ_GetPower1(2), 60);
  EXPECT_EQ(OZ_GetPower2(2), 50);
  EXPECT_EQ(OZ_GetD0(), 1.5);  // the driver's start value
  unsigned char b[12] = {};
  OZ_GetButtons(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
                &b[11], 2);
  EXPECT_EQ(b[4], 1) << "the centre button (bit 4)";
  const int counter = OZ_GetXYCounter(2);
  for (int waited = 0; OZ_GetXYCounter(2) == counter && waited < 10000; waited += 10) Sleep(10);
  EXPECT_NE(OZ_GetXYCounter(2), counter) << "the driver keeps writing the block";
  DeleteFileA(scenario.c_str());
}

TEST_F(Widths, WhatOneWidthSavesTheOtherWidthsDriverLoads) {
  ExpectARestartedDriverLoadsWhatWasSaved(OtherDriver());
}

TEST_F(Widths, TheOtherWidthsDriverServesRequestsAndQueries) {
  DriverProgram driver({"--rate", "200"}, DriverProgram::Profile::Ignore, OtherDriver());
  for (const LoggedRequest& row : LoggedRequests()) {
    const RunResult result = RunProgram("ozmira.exe", row.request);
    EXPECT_EQ(result.status, 0u) << row.logged << ": " << result.output;
    const std::string logged = std::string("ozmira-driver: ") + row.logged;
    for (int waited = 0; driver.Log().find(logged) == std::string::npos && waited < 2000;
         waited += 10)
      Sleep(10);
    EXPECT_NE(driver.Log().find(logged), std::string::npos) << logged << "\nlog:\n" << driver.Log();
  }
  ASSERT_NE(OZ_Initialize(), nullptr);
  GuardedBuffer version(640);
  EXPECT_EQ(OZ_GetHandheldVersion(version.data()), 1);
  const std::string expected = "Handheld firmware 2.4.1 (simulated)";
  EXPECT_TRUE(
      version.Holds(reinterpret_cast<const std::uint8_t*>(expected.c_str()), expected.size() + 1));
}

TEST_F(Widths, ACalibrationAgainstTheOtherWidthsDriverIsKept) {
  DriverProgram driver({"--rate", "200", "--scenario", Other("calibrate.txt")},
                       DriverProgram::Profile::Ignore, OtherDriver());
  const RunResult run = RunProgram("ozmira.exe", {"calibrate"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(run.output,
            "new mapping in force: Mx 1.240000, Bx -108.000000, My 1.226667, By -229.333333\n");
  EXPECT_NE(ReadWholeFile(ProfilePath()).find("Mx=1.240000\r\n"), std::string::npos)
      << ReadWholeFile(ProfilePath());
}

}  // namespace
}  // namespace ozmira::test
