// How `ozmira calibrate` ends, headless, against scripted drivers: discarded with the
// discard button, timed out by the keep dialog's countdown or by --timeout, and
// cancelled by Ctrl-C on a real terminal or by SIGTERM while the keep dialog is open,
// closed by the window manager on a display.
// Whenever the new mapping is not kept, the block and the profile file hold the mapping
// of before again, with no temporary file left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TmuxSession.h"
#include "tests/support/ToolSession.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

// Both corners of the worked example, taken as the shipped scenario takes them; the
// keep dialog opens at about 6 seconds.
constexpr char kCorners[] =
    "0 user 0\n0 power 0 60 50\n0 raw 0 100 200\n"
    "3.0 press 0 centre\n4.5 release 0 centre\n4.6 raw 0 900 800\n"
    "6.0 press 0 centre\n7.5 release 0 centre\n";
constexpr char kMappingOfBefore[] = "Mx 1.000000, Bx 0.000000, My 1.000000, By 0.000000\n";

class CalibrateOutcomeTest : public ToolSessionTest {
 public:
  void SetUp() override {
    ToolSessionTest::SetUp();
    environment_.push_back("OZMIRA_SCREEN_SIZE=1024x768");
  }
  // The driver playing `script`, and the profile written once with the mapping of
  // before (the driver's own 1, 0, 1, 0), so that the test can see it put back.
  std::unique_ptr<ChildProcess> StartScript(const std::string& script) {
    const std::string path = profileDir_ + "/script.txt";
    std::ofstream(path) << script;
    auto driver = StartDriver({"--rate", "100", "--scenario", path});
    EXPECT_EQ(Cli({"settings", "set", "ClickStill", "5"}).status, 0);
    profileBefore_ = ReadWholeFile(ProfilePath());
    EXPECT_NE(profileBefore_.find("Mx=1.000000\r\n"), std::string::npos) << profileBefore_;
    return driver;
  }
  // The block's mapping as `ozmira settings` reads it.
  std::string BlockMapping() const {
    std::string mapping;
    for (const char* key : {"Mx", "Bx", "My", "By"})
      mapping += std::string(key) + "=" + Cli({"settings", "get", key}).out;
    return mapping;
  }
  void ExpectMappingOfBefore() const {
    EXPECT_EQ(BlockMapping(), "Mx=1\nBx=0\nMy=1\nBy=0\n");
    EXPECT_EQ(ReadWholeFile(ProfilePath()), profileBefore_);
    EXPECT_FALSE(std::filesystem::exists(profileDir_ + "/.Ozmira.ini.tmp"));
  }
  // Waits until the new mapping is in force: the keep dialog is open.
  bool WaitForNewMapping() const {
    for (int i = 0; i < 1500; ++i) {
      if (Cli({"settings", "get", "Mx"}).out != "1\n") return true;
      usleep(10000);
    }
    return false;
  }
  std::string profileBefore_;
};

TEST_F(CalibrateOutcomeTest, EachEndHasItsExitStatusAndPutsTheMappingOfBeforeBack) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> options;
    int status;
    std::string printed;
    const char* said;  // the last line on standard error
  };
  const Case cases[] = {
      {"discard button",
       std::string(kCorners) + "9.0 press 0 discard\n10.5 release 0 discard\n",
       {},
       3,
       std::string("discarded, the mapping of before is in force: ") + kMappingOfBefore,
       "press the centre button within 10 s to keep it, the discard button to go back\n"},
      {"countdown ran out",
       kCorners,
       {},
       4,
       std::string("timed out, the mapping of before is in force: ") + kMappingOfBefore,
       "press the centre button within 10 s to keep it, the discard button to go back\n"},
      {"--timeout before any corner",
       "0 user 0\n",
       {"--timeout=2"},
       4,
       std::string("timed out, the mapping of before is in force: ") + kMappingOfBefore,
       "ozmira calibrate: --timeout passed; the mapping of before is back\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto driver = StartScript(c.script);
    std::vector<std::string> arguments = {"calibrate"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunResult run = Cli(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.printed);
    EXPECT_EQ(run.err.rfind("ozmira calibrate: waiting for the upper-left corner: point the "
                            "handset there and hold the centre button (read once a second)\n",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - std::string(c.said).size()), c.said) << run.err;
    ExpectMappingOfBefore();
  }
}

TEST_F(CalibrateOutcomeTest, CtrlCDuringTheKeepDialogPutsTheMappingOfBeforeBack) {
  auto driver = StartScript(kCorners);
  TmuxSession terminal({OZMIRA_CLI, "calibrate"}, environment_, profileDir_);
  ASSERT_TRUE(terminal.WaitForScreen("lower-right corner taken", 15000)) << terminal.Screen();
  ASSERT_TRUE(WaitForNewMapping());
  terminal.SendKeys("C-c");
  EXPECT_EQ(terminal.WaitExit(5000), 130) << terminal.Screen();
  EXPECT_NE(terminal.Screen().find("cancelled; the mapping of before is back"), std::string::npos)
      << terminal.Screen();
  ExpectMappingOfBefore();
}

TEST_F(CalibrateOutcomeTest, SigtermDuringTheKeepDialogPutsTheMappingOfBeforeBack) {
  auto driver = StartScript(kCorners);
  const std::string said = profileDir_ + "/calibrate.err";
  ChildProcess calibrate({OZMIRA_CLI, "calibrate", "--json"}, environment_, said,
                         profileDir_ + "/calibrate.out");
  ASSERT_NE(WaitForText(said, "lower-right corner taken", 15000), std::string::npos)
      << ReadWholeFile(said);
  ASSERT_TRUE(WaitForNewMapping());
  const int status = calibrate.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
  EXPECT_EQ(ReadWholeFile(profileDir_ + "/calibrate.out"),
            "{\"outcome\":\"cancelled\",\"changed\":false,\"mx\":1,\"bx\":0,\"my\":1,\"by\":0}\n");
  ExpectMappingOfBefore();
}

TEST_F(CalibrateOutcomeTest, ClosingTheWindowOnADisplayEndsItAsClosed) {
  XvfbServer xvfb;
  std::vector<std::string> environment = {"DISPLAY=" + xvfb.display()};
  environment.insert(environment.end(), environment_.begin(), environment_.end());
  auto driver = StartScript("0 user 0\n");
  const std::string out = profileDir_ + "/calibrate.out";
  ChildProcess calibrate({OZMIRA_CLI, "calibrate"}, environment, profileDir_ + "/calibrate.err",
                         out);
  XClient manager(xvfb.display());
  const unsigned long window = manager.WaitForWindow("Ozmira Calibration Window", 10000);
  ASSERT_NE(window, 0u);
  manager.RequestClose(window);
  int status = 0;
  ASSERT_TRUE(calibrate.WaitExit(10000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << status;
  EXPECT_EQ(ReadWholeFile(out),
            std::string("closed, the mapping of before is in force: ") + kMappingOfBefore);
  ExpectMappingOfBefore();
}

}  // namespace
}  // namespace ozmira::test
