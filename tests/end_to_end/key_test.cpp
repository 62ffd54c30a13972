// `ozmira key` on a private X display: names, combinations and scan codes reach a
// focused window as the presses and releases they name; --down and --up split them;
// a key held with --hold is released when Ctrl-C (on a real terminal) or SIGTERM ends
// the hold; and each mistake says whether the display or the key is at fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "OzmiraDev.h"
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

std::string Hex(unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", code);
  return text;
}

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

// The extended keys by name and by code, each arriving as its own X key code (evdev code
// + 8), and a combination with one of them.
TEST_F(KeyTest, ExtendedKeysArriveAsTheirOwnKeys) {
  const std::pair<const char*, unsigned> keys[] = {
      {"Up", 111},        {"Down", 116},      {"Left", 113},    {"Right", 114},   {"Page_Up", 112},
      {"Page_Down", 117}, {"Home", 110},      {"End", 115},     {"Insert", 118},  {"Delete", 119},
      {"Control_R", 105}, {"Alt_R", 108},     {"Super_L", 133}, {"Super_R", 134}, {"Menu", 135},
      {"KP_Enter", 104},  {"KP_Divide", 106}, {"0xe048", 111},  {"prior", 112},   {"next", 117},
  };
  std::vector<std::string> arguments = {"key", "--hold", "0"};
  std::string expected;
  for (const auto& [name, keycode] : keys) {
    arguments.push_back(name);
    expected += (expected.empty() ? "+" : " +") + Code(keycode) + " -" + Code(keycode);
  }
  RunResult run = Cli(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Events(), expected);

  RunResult combination = Cli({"key", "ctrl+shift+End"});
  EXPECT_EQ(combination.status, 0) << combination.err;
  EXPECT_EQ(combination.out, "ctrl+shift+End (0x1d+0x2a+0xe04f) pressed for 50 ms\n");
  EXPECT_EQ(Events(), "+37 +50 +115 -115 -50 -37");
}

TEST_F(KeyTest, RepeatStrikesTheSequenceAgainWithTheDelayBetweenKeys) {
  RunResult run = Cli({"key", "--repeat", "3", "--delay", "20", "--hold", "0", "a", "Down"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string once = "+" + Code(kA) + " -" + Code(kA) + " +116 -116";
  EXPECT_EQ(Events(), once + " " + once + " " + once);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6) << run.out;

  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case wrong[] = {
      {{"--repeat", "0", "a"}, "--repeat wants 1 to 10000"},
      {{"--delay", "-1", "a"}, "--delay wants 0 to 60000 milliseconds"},
      {{"--down", "--repeat", "2", "a"}, "--repeat goes with a whole stroke"},
      {{"0xe099"}, "unknown key '0xe099'"},
  };
  for (const Case& c : wrong) {
    std::vector<std::string> arguments = {"key"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult refused = Cli(arguments);
    EXPECT_EQ(refused.status, 2) << c.error;
    EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
  }
  EXPECT_EQ(Events(), "");
}

// The tool and OZ_SendKeyEvent judge every one-byte code by the same table and the same
// keymap rule: each sends what the other sends (Yen 0x7d and Ro 0x73 among them) and
// refuses what the other refuses. An extended key is the tool's alone.
TEST_F(KeyTest, TheToolAndTheLibrarySendTheSameOneByteKeys) {
  // The library in this process strikes keys on the same display as the tool.
  setenv("DISPLAY", server_->display().c_str(), 1);
  std::vector<std::string> sent = {"key", "--hold", "0"}, refused;
  for (unsigned code = 0x01; code <= 0xFF; ++code)
    (OZ_SendKeyEvent(static_cast<int>(code), 0) == 0 ? sent : refused).push_back(Hex(code));
  const std::string librarySaw = Events();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "0x7d"), sent.end()) << "Yen";
  EXPECT_NE(std::find(sent.begin(), sent.end(), "0x73"), sent.end()) << "Ro";
  EXPECT_FALSE(refused.empty());

  RunResult tool = Cli(sent);
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(Events(), librarySaw);
  for (const std::string& code : refused)
    EXPECT_EQ(Cli({"key", code}).status, 3) << code << " is sent by the tool alone";
  EXPECT_EQ(OZ_SendKeyEvent(0xE048, 0), -1);
  EXPECT_EQ(Events(), "");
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
