// The settings' setters save all nineteen keys through the real WritePrivateProfileStringA:
// a file named without a folder lands in the Windows folder, as Ozmira.ini, with the keys
// in their order and their number texts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "tests/windows/support/Profile.h"
#include "tests/windows/support/Programs.h"
#include "tests/windows/support/ScriptedBlock.h"

namespace ozmira::test {
namespace {

// The file's lines, each without its CR LF; a line without CR is kept with a mark.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else
      line += " <no CR>";
    lines.push_back(line);
  }
  return lines;
}

TEST(Settings, EverySetterSavesTheNineteenKeysInOrderWithTheirNumberTexts) {
  ScriptedBlock block;
  ASSERT_NE(OZ_Initialize(), nullptr);
  DeleteFileA(ProfilePath().c_str());

  EXPECT_EQ(OZ_SetD0(-0.25), 1);
  EXPECT_EQ(OZ_SetXYCounterMax(77), 1);  // only stored: the next save writes it
  EXPECT_EQ(OZ_SetSleepingFactor(-7), 1);
  EXPECT_EQ(OZ_SetRotationCompensation(5), 1);
  EXPECT_EQ(OZ_SetStabThresh(1e300), 1);

  const std::vector<std::string> expected = {
      "[Settings]",
      "D0=-0.250000",
      "Mx=1.000000",
      "Bx=0.000000",
      "My=1.000000",
      "By=0.000000",
      "Cpixel=0.250000",
      "ActivateCursor=1",
      "XYCounterMax=77",
      "RollCounterMax=20",
      "DistanceCounterMax=25.000000",
      "SubframeInterpolation=1",
      "RotationCompensation=1",
      "Sleepingfactor=-7",
      "DistanceThresh=0.500000",
      "StabThresh=1000000000000000052504760255204420248704468581108159154915854115511802457"
      "988908195786371375080447864043704443832883878176942523235360430575644792184786706982"
      "848387200926575803737830233794788090059368953234970799945081119038967640880074652742"
      "780142494579258788820056842838115669472196386865459400540160.000000",
      "PowerThresh=40",
      "CThetaX=0.750000",
      "ClickStill=5",
      "ReadBufferLengthDelay=10",
  };
  EXPECT_EQ(Lines(ReadWholeFile(ProfilePath())), expected);
  EXPECT_EQ(OZ_GetStabThresh(), 1e300);
  EXPECT_EQ(OZ_GetRotationCompensation(), 1);
  EXPECT_EQ(OZ_GetXYCounterMax(), 77);
}

// The real driver loads what the library saved: a restart keeps the calibration.
TEST(Settings, ARestartOfTheDriverKeepsWhatWasSaved) { ExpectARestartedDriverLoadsWhatWasSaved(); }

// An object of another kind under the name of the profile's mutex does not make the
// saves skip: they write without the lock.
TEST(Settings, ANameTakenByAnotherKindOfObjectStillLetsEverySaveThrough) {
  ScriptedBlock block;
  ASSERT_NE(OZ_Initialize(), nullptr);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "OzmiraDev/Ozmira.ini");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(OZ_SetD0(3.5), 1);
  CloseHandle(event);
  EXPECT_NE(ReadWholeFile(ProfilePath()).find("D0=3.500000\r\n"), std::string::npos)
      << ReadWholeFile(ProfilePath());
}

}  // namespace
}  // namespace ozmira::test
