// `ozmira key` on a private X display: names, combinations and scan codes reach a
// focused window as the presses and releases they name; --down and --up split them;
// a key held with --hold is released when Ctrl-C (on a real terminal) or SIGTERM ends
// the hold; and each mistake says whether the display or the key is at fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>

#include "tests/support/KeyRecorder.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/ToolSession.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

// X key codes of the keys used below (evdev code + 8).
constexpr unsigned kCtrl = 37, kA = 38, kShift = 50, kF5 = 71, kKeypadAdd = 86, kF13 = 191;

// One X server serves the whole suite, while each test gets its own recorder. A key left down by
// one test is therefore still down on the server for the next, so every case has to end with its
// keys released.
class KeyTest : public ToolSessionTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XvfbServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    ToolSessionTest::SetUp();
    // The entry is rewritten in place because an appended DISPLAY would come after the existing
    // one and be ignored.
    for (std::string& entry : environment_)
      if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=" + server_->display();
    // The recorder connects before any tool runs, so no stroke can come too early to be seen. A
    // failed assertion here skips the test body.
    recorder_ = std::make_unique<KeyRecorder>(server_->display());
    ASSERT_TRUE(recorder_->connected());
  }
  void TearDown() override {
    recorder_.reset();
    ToolSessionTest::TearDown();
  }
  // The presses and releases seen, as "+37 +38 -38 -37".
  std::string Events() {
    std::string text;
    for (const KeySeen& key : recorder_->Collect().keys)
      text += (text.empty() ? "" : " ") + std::string(key.press ? "+" : "-") +
              std::to_string(key.keycode);
    return text;
  }
  static inline std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<KeyRecorder> recorder_;
};

std::string Code(unsigned keycode) { return std::to_string(keycode); }

TEST_F(KeyTest, NamesCombinationsAndScanCodesArriveInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::string events;
    std::string printed;
  };
  // A combination goes down in the order written and comes up in reverse. Most scan codes here
  // give the X key code by adding 8: 0x1e is 30, hence 38. F13 does not: 0x64 is 100, yet its key
  // code is 191. The last two rows belong together and in this order: --down leaves shift held
  // after the program has exited, and --up releases it.
  const Case cases[] = {
      {{"a"}, "+" + Code(kA) + " -" + Code(kA), "a (0x1e) pressed for 50 ms\n"},
      {{"ctrl+a"},
       "+" + Code(kCtrl) + " +" + Code(kA) + " -" + Code(kA) + " -" + Code(kCtrl),
       "ctrl+a (0x1d+0x1e) pressed for 50 ms\n"},
      {{"SHIFT+f5", "--hold=0"},
       "+" + Code(kShift) + " +" + Code(kF5) + " -" + Code(kF5) + " -" + Code(kShift),
       "SHIFT+f5 (0x2a+0x3f) pressed for 0 ms\n"},
      {{"0x1e", "KP_Add", "F13"},
       "+" + Code(kA) + " -" + Code(kA) + " +" + Code(kKeypadAdd) + " -" + Code(kKeypadAdd) + " +" +
           Code(kF13) + " -" + Code(kF13),
       "0x1e (0x1e) pressed for 50 ms\nKP_Add (0x4e) pressed for 50 ms\nF13 (0x64) pressed "
       "for 50 ms\n"},
      {{"--down", "shift"}, "+" + Code(kShift), "shift (0x2a) pressed\n"},
      {{"--up", "shift"}, "-" + Code(kShift), "shift (0x2a) released\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::vector<std::string> arguments = {"key"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult run = Cli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.printed);
    EXPECT_EQ(Events(), c.events);
  }
}

TEST_F(KeyTest, MistakesSayWhetherTheDisplayOrTheKeyIsAtFault) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  // Status 1 stands for the display, 2 for a wrong command line and 3 for a key the keymap lacks.
  // Rows with an empty environment run on the live display from SetUp, so only the key or the
  // options can be at fault.
  const Case cases[] = {
      {{"DISPLAY="}, {"key", "a"}, 1, "ozmira key: no X display: DISPLAY is unset\n"},
      {{"DISPLAY=:4077"}, {"key", "a"}, 1, "ozmira key: cannot reach the X display :4077\n"},
      {{},
       {"key", "ctrl+elbow"},
       2,
       "ozmira key: unknown key 'elbow' (ozmira key --list names them) (try 'ozmira key "
       "--help')\n"},
      {{},
       {"key", "0x55"},
       3,
       "ozmira key: the display's keymap has no key with scan code 0x55 (0x55)\n"},
      {{}, {"key", "--hold"}, 2, "ozmira key: --hold wants a value (try 'ozmira key --help')\n"},
      {{},
       {"key", "--down", "--hold", "5", "a"},
       2,
       "ozmira key: --hold goes with a whole stroke, not with --down or --up (try 'ozmira key "
       "--help')\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The case's entries first: the first of a name is the one a program sees.
    std::vector<std::string> environment = c.environment;
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    std::vector<std::string> argv = {OZMIRA_CLI};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    RunResult run = RunProgram(argv, environment);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.error);
    // This matters most for ctrl+elbow: the valid ctrl must not go down before elbow is rejected.
    EXPECT_EQ(Events(), "");  // nothing pressed
  }
}

TEST_F(KeyTest, CtrlCOnTheTerminalReleasesAHeldKey) {
  // The hold of 60 seconds far outlasts every wait below, so only the interrupt can explain an
  // early release.
  TmuxSession terminal({OZMIRA_CLI, "key", "--hold", "60000", "ctrl+shift"}, environment_,
                       profileDir_);
  // Polls for up to 5 seconds (500 times 10 ms). Shift is the last key of the combination to go
  // down, so ctrl is down by then too.
  for (int wait = 0; wait < 500 && !recorder_->IsDown(kShift); ++wait) usleep(10000);
  ASSERT_TRUE(recorder_->IsDown(kCtrl));
  ASSERT_TRUE(recorder_->IsDown(kShift));
  terminal.SendKeys("C-c");
  // 130 is 128 plus 2, the number of SIGINT, which the terminal raises for Ctrl-C.
  EXPECT_EQ(terminal.WaitExit(5000), 130) << terminal.Screen();
  EXPECT_FALSE(recorder_->IsDown(kShift));
  EXPECT_FALSE(recorder_->IsDown(kCtrl));
  EXPECT_NE(terminal.Screen().find("interrupted; every key it pressed is released"),
            std::string::npos)
      << terminal.Screen();
}

TEST_F(KeyTest, SigtermReleasesAHeldKey) {
  ChildProcess key({OZMIRA_CLI, "key", "--hold", "60000", "shift"}, environment_);
  // The signal must wait until the key is down, or the final check would pass without any release.
  for (int wait = 0; wait < 500 && !recorder_->IsDown(kShift); ++wait) usleep(10000);
  ASSERT_TRUE(recorder_->IsDown(kShift));
  const int status = key.Stop(SIGTERM);
  // The status is a raw wait status. WIFEXITED requires that the tool caught the signal and exited
  // by itself, with 143 (128 plus SIGTERM's 15), since a process killed outright could not release
  // its key.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
  EXPECT_FALSE(recorder_->IsDown(kShift));
}

}  // namespace
}  // namespace ozmira::test
