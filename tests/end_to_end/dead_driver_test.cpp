// A driver killed under a command that follows it: calibrate, record, events and
// monitor each say so within the liveness window and exit with status 6, and leave the
// block and the profile file as a user needs them (calibrate puts the mapping of before
// back into both; the others change neither). A driver replaced by a new one meanwhile
// is followed by events and monitor.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ozmira/update_watch.hpp>

#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

using std::chrono::milliseconds;

// Both corners taken as the shipped scenario takes them; the keep dialog opens at about
// 6 seconds and then counts down for ten.
constexpr char kCorners[] =
    "0 user 0\n0 power 0 60 50\n0 raw 0 100 200\n"
    "3.0 press 0 centre\n4.5 release 0 centre\n4.6 raw 0 900 800\n"
    "6.0 press 0 centre\n7.5 release 0 centre\n";

class DeadDriverTest : public ToolSessionTest {
 public:
  std::string Mapping() const {
    std::string mapping;
    for (const char* key : {"Mx", "Bx", "My", "By"})
      mapping += std::string(key) + "=" + Cli({"settings", "get", key}).out;
    return mapping;
  }
  // Waits until one of the files holds `text`.
  static bool Shows(const std::string& out, const std::string& err, const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if ((ReadWholeFile(out) + ReadWholeFile(err)).find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }
};

TEST_F(DeadDriverTest, EachFollowingCommandSaysSoExitsSixAndLeavesBlockAndProfileRight) {
  struct Case {
    const char* name;
    std::vector<std::string> command;
    std::string readyWhen;  // in the command's standard output or error, before the kill
    std::string said;       // in its standard output or error, after
  };
  const std::string recording = "/rec.oz";
  const Case cases[] = {
      {"calibrate",
       {"calibrate", "--json"},
       "lower-right corner taken",
       "\"outcome\":\"driver gone\",\"changed\":false"},
      {"record", {"record", "REC"}, "", "the driver stopped: no update for 3 s"},
      {"events", {"events", "--json"}, "", "\"kind\":\"driver-stopped\""},
      {"monitor",
       {"monitor", "--json", "--interval", "100"},
       "\"driver\":\"alive\"",
       "\"driver\":\"stopped\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::ofstream(profileDir_ + "/script.txt") << kCorners;
    auto driver = StartDriver({"--rate", "100", "--scenario", profileDir_ + "/script.txt"});
    ASSERT_EQ(Cli({"settings", "set", "ClickStill", "5"}).status, 0);
    const std::string profileBefore = ReadWholeFile(ProfilePath());
    const std::string mappingBefore = Mapping();

    std::vector<std::string> argv = {OZMIRA_CLI};
    for (const std::string& word : c.command)
      argv.push_back(word == "REC" ? profileDir_ + recording : word);
    const std::string out = profileDir_ + "/out.txt", err = profileDir_ + "/err.txt";
    ChildProcess command(argv, environment_, err, out);
    if (!c.readyWhen.empty())
      ASSERT_TRUE(Shows(out, err, c.readyWhen)) << ReadWholeFile(out) << ReadWholeFile(err);
    else
      ASSERT_TRUE(WaitForMapping(command.pid(), BlockName(), 30000)) << ReadWholeFile(err);

    driver->Stop(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_TRUE(command.WaitExit(static_cast<int>(kLivenessWindow.count()) + 4000, &status))
        << ReadWholeFile(out) << ReadWholeFile(err);
    EXPECT_GE(std::chrono::steady_clock::now() - killed, kLivenessWindow - milliseconds(200));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 6) << status << ReadWholeFile(err);
    const std::string printed = ReadWholeFile(out) + ReadWholeFile(err);
    EXPECT_NE(printed.find(c.said), std::string::npos) << printed;

    // The killed driver's block stays behind: its mapping and the profile file are those
    // of before (calibrate put them back; the others never touched them).
    EXPECT_EQ(Mapping(), mappingBefore);
    EXPECT_EQ(ReadWholeFile(ProfilePath()), profileBefore);
    EXPECT_FALSE(std::filesystem::exists(profileDir_ + "/.Ozmira.ini.tmp"));
    if (std::string(c.name) == "record") {
      // What was recorded stays playable.
      auto replay = StartDriver({"--replay", profileDir_ + recording});
      EXPECT_EQ(Cli({"monitor", "--once"}).status, 0) << ReadWholeFile(LogPath());
    }
  }
}

}  // namespace
}  // namespace ozmira::test
