// ozmira settings and the monitor's decoded buttons against a real driver process, with
// the profile file on disk, checked through the shared library as an application would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

// Changes settings with the command-line tool and checks the outcome in three places: the tool's
// output, the profile file, and the library loaded into the test itself. StartConnectedDriver
// comes before any OZ_Get call, because it connects this process to the block the driver shares.
// The monitor test goes the other way: it writes a button word straight into that block and checks
// how the tool decodes it.
class SettingsCliTest : public ToolSessionTest {
 protected:
  void TearDown() override {
    driver_.reset();
    ToolSessionTest::TearDown();
  }
  // The driver at `rate` updates a second, and the library connected to it.
  void StartConnectedDriver(int rate = 60) {
    driver_ = StartDriver({"--rate", std::to_string(rate)});
    ASSERT_NE(OZ_Initialize(), nullptr);
  }
  // With an empty list the tool gets the bare word settings, which lists everything.
  RunResult Settings(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "settings");
    return Cli(arguments);
  }
  // Reads the file anew at each call, so a kept result is a snapshot to compare with later.
  std::string Profile() const { return ReadWholeFile(ProfilePath()); }

  std::unique_ptr<ChildProcess> driver_;
};

TEST_F(SettingsCliTest, ListsGetsAndSetsByProfileKey) {
  StartConnectedDriver();
  RunResult list = Settings({});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.rfind("D0                     1.5\n", 0), 0u) << list.out;
  for (const char* line :
       {"\nRollCounterMax         20", "\nReadBufferLengthDelay  10", "\nStabilize3             0"})
    EXPECT_NE(list.out.find(line), std::string::npos) << line << " in\n" << list.out;
  RunResult json = Settings({"list", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out.rfind("{\"D0\":1.5,\"Mx\":1,", 0), 0u) << json.out;
  EXPECT_NE(json.out.find(",\"CThetaX\":0.75,"), std::string::npos) << json.out;

  RunResult set = Settings({"set", "d0", "2.25"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "D0=2.25\n");
  EXPECT_EQ(OZ_GetD0(), 2.25);
  EXPECT_NE(Profile().find("[Settings]\r\nD0=2.250000\r\nMx=1.000000\r\n"), std::string::npos)
      << Profile();
  EXPECT_EQ(Settings({"get", "D0"}).out, "2.25\n");
  EXPECT_EQ(Settings({"set", "RotationCompensation", "5"}).out, "RotationCompensation=1\n");
  EXPECT_EQ(Settings({"set", "Sleepingfactor", "-7"}).out, "Sleepingfactor=-7\n");

  const std::string saved = Profile();
  EXPECT_EQ(Settings({"set", "XYCounterMax", "44"}).out, "XYCounterMax=44\n");
  EXPECT_EQ(Settings({"set", "Stabilize2", "3"}).out, "Stabilize2=1\n");
  EXPECT_EQ(OZ_GetStabilize(2), 1);
  std::string now = Profile();
  EXPECT_EQ(now.find("Stabilize"), std::string::npos);
  EXPECT_NE(now.find("\r\nXYCounterMax=44\r\n"), std::string::npos);  // saved by Stabilize's save
  EXPECT_NE(saved.find("\r\nXYCounterMax=30\r\n"), std::string::npos);
}

TEST_F(SettingsCliTest, WrongKeysAndValuesFailWithOneLineAndChangeNothing) {
  StartConnectedDriver();
  ASSERT_EQ(Settings({"set", "ClickStill", "9"}).status, 0);
  const std::string saved = Profile();
  struct Row {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Row rows[] = {
      {{"set", "RollCounterMax", "3"}, "RollCounterMax is read-only"},
      {{"set", "CThetaX", "1"}, "CThetaX is read-only"},
      {{"set", "Foo", "1"}, "unknown key 'Foo'"},
      {{"get", "Stabilize4"}, "unknown key 'Stabilize4'"},
      {{"set", "ClickStill", "1.5"}, "ClickStill wants a whole number"},
      {{"set", "ClickStill", "2147483648"}, "ClickStill wants a whole number"},
      {{"set", "D0", "1,5"}, "D0 wants a finite number, not '1,5'"},
      {{"set", "D0", "1e999"}, "D0 wants a finite number"},
      {{"set", "Mx", "-inf"}, "Mx wants a finite number, not '-inf'"},
      {{"set", "Mx", "nan"}, "Mx wants a finite number, not 'nan'"},
      {{"set", "Foo\nozmira settings: saved", "1"}, "unknown key 'Foo\\nozmira settings: saved'"},
      {{"set", "D0"}, "set wants KEY VALUE"},
      {{"get"}, "get wants one KEY"},
      {{"get", "D0", "--json"}, "--json goes with list only"},
      {{"frob"}, "unknown action 'frob'"},
      {{"list", "--all"}, "unknown option '--all'"},
  };
  for (const Row& row : rows) {
    RunResult result = Settings(row.arguments);
    EXPECT_EQ(result.status, 2) << row.message;
    EXPECT_EQ(result.err.rfind(std::string("ozmira settings: ") + row.message, 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  EXPECT_EQ(OZ_GetClickStill(), 9);
  EXPECT_EQ(Profile(), saved);
}

// A save lands in the folders that ordinary setups make, and where a save is refused
// both `settings set` and `status` say so with exit status 1, the file left as it was.
TEST_F(SettingsCliTest, SetAndStatusTellWhetherTheSaveReachedTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder another group";
  StartConnectedDriver();
  const std::string folder = profileDir_;
  const struct {
    const char* what;
    mode_t folderMode;
    gid_t group;
    mode_t fileMode;  // 0: the save makes the file
    const char* problem;
  } rows[] = {
      {"a folder as umask 002 makes it, of the owner's private group", 0775, 0, 0, nullptr},
      {"a file as umask 002 makes it", 0775, 0, 0664, nullptr},
      {"a folder whose group has other members", 0775, 65534, 0,
       " is writable by its group 65534, "
       "which is not its owner's private "
       "group"},
      {"a read-only profile (0444)", 0755, 0, 0444, "/Ozmira.ini is read-only"},
  };
  int value = 10;
  for (const auto& row : rows) {
    std::filesystem::remove(ProfilePath());
    ASSERT_EQ(chmod(folder.c_str(), row.folderMode), 0);
    ASSERT_EQ(chown(folder.c_str(), 0, row.group), 0);
    if (row.fileMode) {
      std::ofstream(ProfilePath()) << "[Settings]\r\nClickStill=1\r\n";
      ASSERT_EQ(chmod(ProfilePath().c_str(), row.fileMode), 0);
    }
    const std::string before = Profile();
    const RunResult set = Settings({"set", "ClickStill", std::to_string(++value)});
    const RunResult status = Cli({"status"});
    EXPECT_EQ(set.out, "ClickStill=" + std::to_string(value) + "\n") << row.what;
    EXPECT_EQ(OZ_GetClickStill(), value) << row.what;  // stored all the same
    if (!row.problem) {
      EXPECT_EQ(set.status, 0) << row.what << ": " << set.err;
      EXPECT_NE(Profile().find("ClickStill=" + std::to_string(value) + "\r\n"), std::string::npos)
          << row.what << ": " << Profile();
      EXPECT_EQ(status.status, 0) << row.what << ": " << status.out;
      EXPECT_NE(status.out.find("can be written"), std::string::npos) << status.out;
      continue;
    }
    EXPECT_EQ(set.status, 1) << row.what;
    EXPECT_EQ(set.err.rfind("ozmira settings: ClickStill is set in the block but not saved to " +
                                ProfilePath() + ": ",
                            0),
              0u)
        << row.what << ": " << set.err;
    EXPECT_NE(set.err.find(row.problem), std::string::npos) << row.what << ": " << set.err;
    EXPECT_EQ(Profile(), before) << row.what;
    EXPECT_EQ(status.status, 1) << row.what;
    EXPECT_NE(status.out.find(row.problem), std::string::npos) << row.what << ": " << status.out;
    EXPECT_EQ(status.out.find("can be written"), std::string::npos) << status.out;
  }
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

TEST_F(SettingsCliTest, WithoutADriverSaysSoButStillChecksTheKeyFirst) {
  RunResult list = Settings({"list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, NoDriverLine(space_));
  // Status 2 and not 1: an unknown key is reported even though there is no driver to ask.
  EXPECT_EQ(Settings({"set", "Foo", "1"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
}

TEST_F(SettingsCliTest, MonitorShowsDecodedButtonsAndTheWheel) {
  StartConnectedDriver(1);  // one update a second leaves time to plant a word of our own
  auto* block = static_cast<unsigned char*>(OZ_Initialize());
  // A pressed button is a cleared bit. The three masks add up to 0x310, or 784, and 65535 - 784 =
  // 64751, the number expected in the JSON below.
  const std::int32_t word = 0xFFFF & ~(0x10 | 0x100 | 0x200);  // bits 4, 8 and 9 pressed
  std::string json, table;
  // A driver update may overwrite the planted word before the tool reads it, so the word is
  // written again before each run and the pair of runs is tried up to five times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Buttons starts at byte 1400 with 4 bytes for each handset, so handset 1 is at 1404. This
    // offset has to follow any change in the block's layout.
    std::memcpy(block + 1400 + 4 * 1, &word, 4);  // Buttons of handset 1
    json = Cli({"monitor", "--once", "--json"}).out;
    std::memcpy(block + 1400 + 4 * 1, &word, 4);
    table = Cli({"monitor", "--once"}).out;
    if (json.find("\"buttons\":" + std::to_string(word)) != std::string::npos &&
        table.find("----#-#--#--") != std::string::npos)
      break;  // neither run met a driver update
  }
  // Places in the list are not bit numbers: bits 4, 8 and 9 show up at places 4, 6 and 9, counted
  // from 0, and the table marks the same places with #.
  EXPECT_NE(json.find("\"buttons\":64751,\"pressed\":[0,0,0,0,1,0,1,0,0,1,0,0],\"wheel\":48}"),
            std::string::npos)
      << json;
  EXPECT_NE(table.find(" ----#-#--#-- 48\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Pressed      Wh\n"), std::string::npos) << table;
}

}  // namespace
}  // namespace ozmira::test
