// The driver loads the settings that the library saved, so that what a user sets or
// calibrates survives a restart of the driver; with one line for each key it cannot use.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

// Each test starts a real driver, asks the command-line tool for the settings then in force, and
// compares the driver's log with the exact lines expected. A setting takes a round trip: the tool
// sets it, the profile file holds it, the next driver reads the file, and the tool prints it
// again. The other tests hand the driver a profile it can use in part or not at all, or arguments
// it must refuse. A driver has to be stopped before the next one starts.
class ProfileLoadTest : public ToolSessionTest {
 protected:
  // The output is returned as printed, so expected values end in a line break; the exit status is
  // not looked at, and a failed call shows up as a text that differs.
  std::string Get(const std::string& key) const { return Cli({"settings", "get", key}).out; }
  std::string Log() const { return ReadWholeFile(LogPath()); }
};

TEST_F(ProfileLoadTest, ARestartKeepsEverySettingAndTheNextSaveKeepsThemToo) {
  auto driver = StartDriver();
  // The values differ from the defaults, so a driver that ignored the file would fail the checks
  // below; the 0 also shows that zero is not taken for a missing value.
  for (const auto& [key, value] : {std::pair{"Mx", "1.24"},
                                   {"By", "-229.5"},
                                   {"Sleepingfactor", "-7"},
                                   {"RotationCompensation", "0"},
                                   {"ClickStill", "9"}})
    ASSERT_EQ(Cli({"settings", "set", key, value}).status, 0) << key;
  // The explicit stop matters: in the assignment below the new driver starts before the old object
  // is let go, so without it two drivers would run at once.
  driver->Stop(SIGTERM);
  ASSERT_NE(ReadWholeFile(ProfilePath()).find("Mx=1.240000\r\n"), std::string::npos);

  driver = StartDriver();
  EXPECT_EQ(Get("Mx"), "1.24\n");
  EXPECT_EQ(Get("By"), "-229.5\n");
  EXPECT_EQ(Get("Sleepingfactor"), "-7\n");
  EXPECT_EQ(Get("RotationCompensation"), "0\n");
  EXPECT_EQ(Get("D0"), "1.5\n");  // saved as the default it was
  // Only five keys were set, yet 19 are found, because a save writes every setting.
  EXPECT_TRUE(DriverLogged("settings from " + ProfilePath() + ": 19 of 19 keys")) << Log();
  // The next change of another setting writes the loaded ones back, not the defaults.
  ASSERT_EQ(Cli({"settings", "set", "D0", "2"}).status, 0);
  // One search covers both lines: had the driver started from its defaults, Mx=1.000000 would
  // follow D0 here.
  EXPECT_NE(ReadWholeFile(ProfilePath()).find("D0=2.000000\r\nMx=1.240000\r\n"), std::string::npos)
      << ReadWholeFile(ProfilePath());
  driver->Stop(SIGTERM);

  // --no-profile starts from the defaults and leaves the file alone.
  const std::string before = ReadWholeFile(ProfilePath());
  driver = StartDriver({"--no-profile"});
  EXPECT_EQ(Get("Mx"), "1\n");
  driver->Stop(SIGTERM);
  EXPECT_EQ(ReadWholeFile(ProfilePath()), before);
}

TEST_F(ProfileLoadTest, AKeyThatCannotBeUsedKeepsItsDefaultWithOneLineNamingIt) {
  const std::string file = profileDir_ + "/other.ini";
  // The last value is 3 * 1048576 = 3145728 sevens and an x, hence the 3145729 bytes in the log
  // line expected below.
  std::ofstream(file, std::ios::binary)
      << "; written by hand\n[settings]\nmx = 1.5\nD0=inf\nBx=abc\nMy=1e999\n"
         "RotationCompensation=300\nXYCounterMax=2147483648\nStabThresh=2.5\nStabThresh=9\n"
         "ClickStill=0x10\nCpixel=0.5 \nSleepingfactor=\xff\xc3\x28\x1b[2J\xc2\x9b\xc3\xa9\n"
         "DistanceThresh="
      << std::string(3 << 20, '7') << "x\n[Other]\nBy=7\n";
  auto driver = StartDriver({"--profile", file});
  EXPECT_EQ(Get("Mx"), "1.5\n");          // any case, blanks around the value
  EXPECT_EQ(Get("StabThresh"), "2.5\n");  // the first of two
  EXPECT_EQ(Get("Cpixel"), "0.5\n");
  // 1e999 is beyond a double, 2147483648 is one more than a 32-bit int holds, and By=7 stands
  // under [Other], so By counts as missing.
  for (const auto& [key, fallback] : {std::pair{"D0", "1.5\n"},
                                      {"Bx", "0\n"},
                                      {"My", "1\n"},
                                      {"RotationCompensation", "1\n"},
                                      {"XYCounterMax", "30\n"},
                                      {"ClickStill", "5\n"},
                                      {"By", "0\n"}})
    EXPECT_EQ(Get(key), fallback) << key;
  const std::string prefix = "ozmira-driver: profile " + file + ": ";
  // In the Sleepingfactor row \xc3 is escaped because the ( after it cannot continue a UTF-8
  // character, and \xc2\x9b because it encodes a control character.
  for (const char* line :
       {"D0=inf is not a finite number: its default kept", "Bx=abc is not a finite number",
        "My=1e999 is not a finite number",
        "RotationCompensation=300 is not a whole number from 0 to 255",
        "XYCounterMax=2147483648 is not a whole number", "ClickStill=0x10 is not a whole number",
        "By is missing: its default kept", "ActivateCursor is missing",
        // What is no printable UTF-8 escaped (é is), and a value of megabytes cut short.
        "Sleepingfactor=\\xff\\xc3(\\x1b[2J\\xc2\\x9b\xc3\xa9 is not a whole number"})
    EXPECT_NE(Log().find(prefix + line), std::string::npos) << line << " in\n" << Log();
  EXPECT_NE(Log().find(prefix + "DistanceThresh=" + std::string(120, '7') +
                       "... (3145729 bytes) is "
                       "not a finite number"),
            std::string::npos);
  EXPECT_LT(Log().size(), 4000u);
  // The three are Mx, StabThresh and Cpixel.
  EXPECT_TRUE(DriverLogged("settings from " + file + ": 3 of 19 keys")) << Log();
  driver->Stop(SIGTERM);
}

TEST_F(ProfileLoadTest, AProfileNotToBeTrustedOrMissingLeavesTheDefaults) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const std::string theirs = profileDir_ + "/theirs.ini";
  std::ofstream(theirs) << "[Settings]\r\nMx=9\r\n";
  // Root could still read this file, so it is the owner alone that makes the driver refuse it.
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  auto driver = StartDriver({"--profile", theirs});
  EXPECT_EQ(Get("Mx"), "1\n");
  EXPECT_TRUE(DriverLogged("ozmira-driver: profile not read, the default settings: " + theirs +
                           " is owned by user 65534, neither you nor root"))
      << Log();
  driver->Stop(SIGTERM);

  driver = StartDriver();  // nothing saved yet
  EXPECT_TRUE(
      DriverLogged("ozmira-driver: no profile " + ProfilePath() + " yet: the default settings"))
      << Log();
  driver->Stop(SIGTERM);
}

TEST_F(ProfileLoadTest, EmptyFilesAndAProfileWithAReplayAreRefused) {
  const std::string recording = profileDir_ + "/some.ozrec";
  const struct {
    // The recording named here is never created: the clash of options is reported before the file
    // is missed. In the last row the line break comes back as \n, which keeps the message on one
    // line.
    std::vector<std::string> arguments;
    std::string err;
  } rows[] = {
      {{"--replay", ""}, "ozmira-driver: --replay wants a FILE, not ''\n"},
      {{"--scenario="}, "ozmira-driver: --scenario wants a FILE, not ''\n"},
      {{"--profile", ""}, "ozmira-driver: --profile wants a FILE, not ''\n"},
      {{"--replay", recording, "--no-profile"},
       "ozmira-driver: --profile, --no-profile and --replay exclude each other (a replay plays "
       "the recording's settings)\n"},
      {{"--rate", "fast\nozmira-driver: block ready"},
       "ozmira-driver: --rate wants a number from 1 to 1000, not 'fast\\nozmira-driver: block "
       "ready'\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> argv = {OZMIRA_DRIVER};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const RunResult run = RunProgram(argv, environment_);
    EXPECT_EQ(run.status, 2) << row.err;
    EXPECT_EQ(run.err, row.err);
    EXPECT_FALSE(SharedMemoryExists(BlockName()));
  }
}

}  // namespace
}  // namespace ozmira::test
