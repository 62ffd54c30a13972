/*
 * Locates the profile and takes values through it from one driver process to the next.
 */
#include "tests/windows/support/Profile.h"

#include <gtest/gtest.h>

#include "OzmiraDev.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {

std::string ProfilePath() {
  char folder[MAX_PATH] = "";
  GetWindowsDirectoryA(folder, MAX_PATH);
  return std::string(folder) + "\\Ozmira.ini";
}

void ExpectARestartedDriverLoadsWhatWasSaved(const std::string& program) {
  DeleteFileA(ProfilePath().c_str());
  {
    // This driver has to end with the block, so that the next one starts afresh and gets the
    // values from the file. 1.24 survives being written with six decimals.
    DriverProgram driver({}, DriverProgram::Profile::Load, program);
    ASSERT_NE(OZ_Initialize(), nullptr);
    EXPECT_EQ(OZ_SetMx(1.24), 1);
    EXPECT_EQ(OZ_SetClickStill(9), 1);
  }
  DriverProgram driver({}, DriverProgram::Profile::Load, program);
  EXPECT_NE(driver.Log().find("settings from " + ProfilePath() + ": 19 of 19 keys"),
            std::string::npos)
      << driver.Log();
  ASSERT_NE(OZ_Initialize(), nullptr);
  EXPECT_EQ(OZ_GetMx(), 1.24);
  EXPECT_EQ(OZ_GetClickStill(), 9);
}

}  // namespace ozmira::test
