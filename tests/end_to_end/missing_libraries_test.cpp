// The library where X11, XTest, FreeType and fontconfig are not installed, as on a
// headless server: `ozmira` and the driver run under tests/launcher's without-libraries,
// which hides their files from them. Readings, settings and a whole calibration work,
// headless although DISPLAY names a live X server; key strokes are refused; with
// OZMIRA_DEBUG=1 the library says which library it could not load and what it does
// instead, and `ozmira status` names them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

class MissingLibrariesTest : public ToolSessionTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XvfbServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    ToolSessionTest::SetUp();
    // A live display, which the tool cannot use without its libraries.
    std::replace(environment_.begin(), environment_.end(), std::string("DISPLAY="),
                 "DISPLAY=" + server_->display());
    environment_.push_back("OZMIRA_DEBUG=1");
  }
  // The tool, where the four libraries cannot be found, or only those of `only`.
  RunResult Tool(std::vector<std::string> arguments,
                 const std::vector<std::string>& only = {}) const {
    std::vector<std::string> command{OZMIRA_WITHOUT_LIBRARIES};
    for (const std::string& name : only) command.insert(command.end(), {"--only", name});
    command.push_back(OZMIRA_CLI);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, environment_);
  }
  static void ExpectSays(const std::string& err, const std::string& text) {
    EXPECT_NE(err.find(text), std::string::npos) << "'" << text << "' not in:\n" << err;
  }
  static inline std::unique_ptr<XvfbServer> server_;
};

TEST_F(MissingLibrariesTest, TheDriverRunsButCannotFollowTheMouse) {
  RunResult follow = RunProgram(
      {OZMIRA_WITHOUT_LIBRARIES, OZMIRA_DRIVER, "--follow-mouse", "--rate", "200"}, environment_);
  EXPECT_NE(follow.status, 0);
  ExpectSays(follow.err, "--follow-mouse needs libX11.so.6, which cannot be loaded");
}

TEST_F(MissingLibrariesTest, ReadingsSettingsAndACalibrationWorkHeadless) {
  ChildProcess driver({OZMIRA_WITHOUT_LIBRARIES, OZMIRA_DRIVER, "--rate", "200", "--scenario",
                       OZMIRA_SOURCE_DIR "/tools/driver/scenarios/calibrate.txt"},
                      environment_);
  ASSERT_TRUE(WaitForSharedMemory(BlockName(), 5000));

  RunResult calibrate = Tool({"calibrate"});
  EXPECT_EQ(calibrate.status, 0) << calibrate.err;
  EXPECT_EQ(calibrate.out, kWorkedExampleMapping);
  ExpectSays(calibrate.err,
             "OzmiraDev: libX11.so.6: cannot open shared object file: No such file or directory; "
             "running headless whatever DISPLAY says\n");
  ExpectSays(calibrate.err,
             "OzmiraDev: libfreetype.so.6: cannot open shared object file: No such file or "
             "directory; no font can be made: texts are left out, everything else is drawn\n");
  ExpectSays(calibrate.err, "DrawUpperLeftBitmap - Status OK\n");
  ExpectSays(calibrate.err, "DrawLowerRightBitmap - Status OK\n");

  RunResult monitor = Tool({"monitor", "--once", "--json"});
  EXPECT_EQ(monitor.status, 0) << monitor.err;
  ExpectSays(monitor.out, "\"x\":1008");
  ExpectSays(monitor.out, "\"y\":752");

  RunResult set = Tool({"settings", "set", "D0", "2.5"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "D0=2.5\n");
  const std::string profile = ReadWholeFile(ProfilePath());
  for (const char* line : {"D0=2.500000", "Mx=1.240000", "By=-229.333333"})
    ExpectSays(profile, std::string(line) + "\r\n");
  // Stopped as a user stops it, so that the launcher passes it on and cleans up.
  const int stopped = driver.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(stopped) && WEXITSTATUS(stopped) == 0) << stopped;
}

TEST_F(MissingLibrariesTest, AKeyStrokeIsRefusedAndStatusTellsWhatIsMissing) {
  RunResult key = Tool({"key", "0x1e"});
  EXPECT_NE(key.status, 0);
  ExpectSays(key.err, "libX11.so.6");

  RunResult status = Tool({"status"});
  for (const char* line :
       {"key injection  unavailable: no display\n",
        "libraries      libX11.so.6 missing: running headless whatever DISPLAY says\n",
        "libraries      libXtst.so.6 missing: key strokes are refused\n",
        "libraries      libfreetype.so.6 missing: no font can be made: texts are left out, "
        "everything else is drawn\n",
        "libraries      libfontconfig.so.1 missing: no font can be made: texts are left out, "
        "everything else is drawn\n"})
    ExpectSays(status.out, line);
  ExpectSays(Tool({"status", "--json"}).out,
             "\"missingLibraries\":[\"libX11.so.6\",\"libXtst.so.6\",\"libfreetype.so.6\","
             "\"libfontconfig.so.1\"]");
}

// A desktop without the font libraries: the calibration runs on the display, its window
// and keep dialog without their texts, and keeps its result.
TEST_F(MissingLibrariesTest, WithoutFontsTheCalibrationRunsOnTheDisplay) {
  auto driver = StartCalibrationScenario();
  RunResult calibrate = Tool({"calibrate"}, {"libfreetype.so", "libfontconfig.so"});
  EXPECT_EQ(calibrate.status, 0) << calibrate.err;
  EXPECT_EQ(calibrate.out, kWorkedExampleMapping);
  ExpectSays(calibrate.err, "OzmiraDev: libfreetype.so.6: cannot open shared object file");
  EXPECT_EQ(calibrate.err.find("libX11"), std::string::npos) << calibrate.err;

  RunResult status = Tool({"status"}, {"libfreetype.so", "libfontconfig.so"});
  ExpectSays(status.out, "display        " + server_->display() + " reachable\n");
  ExpectSays(status.out, "key injection  available (XTest)\n");
}

// A display without XTest's library: the library refuses the key stroke (-1) after
// trying the beep on the display. This test program runs itself again under the launcher,
// with DISPLAY naming a live server, and calls the library there.
TEST(SendKeyEventWithoutXTest, RefusesTheStrokeOnALiveDisplay) {
  if (std::getenv("OZMIRA_TEST_INSIDE")) {
    EXPECT_EQ(OZ_SendKeyEvent(0x1E, 0), -1);
    return;
  }
  XvfbServer server;
  RunResult inside = RunProgram(
      {OZMIRA_WITHOUT_LIBRARIES, "--only", "libXtst.so",
       std::filesystem::read_symlink("/proc/self/exe").string(),
       "--gtest_filter=SendKeyEventWithoutXTest.*"},
      {"OZMIRA_TEST_INSIDE=1", "OZMIRA_DEBUG=1", "DISPLAY=" + server.display(), ToolLeakRules()});
  EXPECT_EQ(inside.status, 0) << inside.out << inside.err;
  EXPECT_NE(inside.err.find("OzmiraDev: libXtst.so.6: cannot open shared object file: No such "
                            "file or directory; key strokes are refused\n"),
            std::string::npos)
      << inside.err;
  EXPECT_EQ(inside.err.find("libX11.so.6:"), std::string::npos) << inside.err;
}

}  // namespace
}  // namespace ozmira::test
