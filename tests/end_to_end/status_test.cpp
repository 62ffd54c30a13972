// `ozmira status` and the monitor's liveness against real driver processes: a live
// driver, none, a killed one's stale block, a block the library refuses, a profile
// folder that cannot be written; and the monitor following a new driver's block.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/TmuxSession.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

// Runs the command-line tool as a process of its own and judges it by its exit status and by what
// it prints. Each arranged state of the block goes through the status command twice, as text and
// as JSON, and both runs must end with the same status. The monitor is watched while it runs,
// through its output file and on a tmux screen. The fixture adds nothing to its base, whose
// driver, tool and folder helpers the tests share.
class StatusTest : public ToolSessionTest {};

struct StatusCase {
  const char* name;
  // The driver goes out through the reference, so that it outlives the lambda and is still held
  // when the tool looks; rows without a driver leave it null.
  std::function<void(StatusTest&, std::unique_ptr<ChildProcess>&)> arrange;
  int exitStatus;
  const char* line;      // a line the text shows
  const char* jsonPart;  // a part of the JSON object
};

TEST_F(StatusTest, ExitStatusAndFindingsForEachStateOfTheBlock) {
  const StatusCase cases[] = {
      {"no block", [](StatusTest&, auto&) {}, 3,
       "exists         no: no driver is running (start ozmira-driver)\n",
       "\"blockExists\":false,\"driver\":\"none\""},
      {"live driver", [](StatusTest& t, auto& driver) { driver = t.StartDriver(); }, 0,
       "driver         alive: the counters advance\n",
       "\"blockAccepted\":true,\"blockRefusal\":\"\",\"driver\":\"alive\""},
      {"killed driver",
       [](StatusTest& t, auto& driver) {
         driver = t.StartDriver();
         driver->Stop(SIGKILL);  // leaves its block behind
       },
       5, "driver         stale: no counter moved in 3 s (driver killed, or device stopped)\n",
       "\"driver\":\"stale\""},
      {"stopped device",
       [](StatusTest& t, auto& driver) {
         driver = t.StartDriver();
         // A failed ASSERT leaves only this lambda, so the row's checks further down still run.
         // The log line is awaited because counters still moving would read as a live driver.
         ASSERT_EQ(t.Cli({"request", "stop"}).status, 0);
         ASSERT_NE(WaitForText(t.LogPath(), "device stopped", 5000), std::string::npos);
       },
       5, "driver         stale:", "\"driver\":\"stale\""},
      {"writable by others", [](StatusTest& t, auto&) { t.PlantBlock(0666, 11792); }, 4,
       "accepted       no: group or others may write it (mode 0666)\n",
       "\"blockMode\":\"0666\",\"blockSize\":11792,\"blockAccepted\":false"},
      {"too short", [](StatusTest& t, auto&) { t.PlantBlock(0600, 100); }, 4,
       "accepted       no: 100 bytes, shorter than the block's 11792\n",
       "\"blockRefusal\":\"100 bytes, shorter than the block's 11792\",\"driver\":\"unknown\""},
      {"profile folder is a file",
       [](StatusTest& t, auto& driver) {
         driver = t.StartDriver();
         std::filesystem::remove_all(t.profileDir_);
         std::ofstream(t.profileDir_) << "not a folder";
       },
       1, " is not a folder\n", "\"profileWritable\":false"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest sets the fixture up once per test, not per row. This pair gives each row a fresh
    // one, the first row included, and GoogleTest's own closing TearDown matches the last SetUp
    // here.
    TearDown();
    SetUp();
    std::unique_ptr<ChildProcess> driver;
    c.arrange(*this, driver);
    RunResult text = Cli({"status"});
    EXPECT_EQ(text.status, c.exitStatus) << text.out << text.err;
    EXPECT_NE(text.out.find("block          " + BlockName() + "\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(c.line), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("display        none (DISPLAY unset)"), std::string::npos);
    RunResult json = Cli({"status", "--json"});
    EXPECT_EQ(json.status, c.exitStatus);
    EXPECT_NE(json.out.find(c.jsonPart), std::string::npos) << json.out;
    // The closing brace and newline are part of the match: exitStatus has to be the object's last
    // member, with nothing after it on the line.
    EXPECT_NE(json.out.find(",\"exitStatus\":" + std::to_string(c.exitStatus) + "}\n"),
              std::string::npos)
        << json.out;
  }
}

TEST_F(StatusTest, MonitorSaysWhenTheCountersStopAndFollowsANewDriver) {
  auto first = StartDriver({"--rate", "100"});
  const std::string out = profileDir_ + "/monitor.out";
  // A process of its own rather than Cli, which returns a finished run's result: the driver is
  // killed and replaced while this one runs.
  ChildProcess monitor({OZMIRA_CLI, "monitor", "--json", "--interval", "50", "--follow"},
                       environment_,
                       profileDir_ + "/monitor.err", out);
  std::size_t at = WaitForText(out, "\"driver\":\"alive\"", 5000);
  ASSERT_NE(at, std::string::npos) << ReadWholeFile(out);

  first->Stop(SIGKILL);
  at = WaitForText(out, "\"driver\":\"stopped\"", 10000, at);
  ASSERT_NE(at, std::string::npos) << ReadWholeFile(out);

  // The new driver replaces the stale block with one of its own; the monitor moves over.
  auto second = StartDriver({"--rate", "100"});
  // The search goes on from the stopped finding; from the start of the file, the first driver's
  // alive lines would satisfy it at once.
  EXPECT_NE(WaitForText(out, "\"driver\":\"alive\"", 10000, at), std::string::npos)
      << ReadWholeFile(out).substr(at);
  // Stop gives a wait status, not an exit code. A monitor that SIGTERM simply killed would fail
  // here: it has to catch the signal and exit with 0.
  int status = monitor.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The times the text holds `part`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(StatusTest, MonitorFitsEightyColumnsAndRedrawsInPlaceOnlyWhereTheTerminalCan) {
  auto driver = StartDriver({"--rate", "100"});
  RunResult once = Cli({"monitor", "--once"});
  ASSERT_EQ(once.status, 0) << once.err;
  std::size_t start = 0;
  // A line of 80 passes and one of 81 fails; the newline is not counted, and the length is in
  // bytes.
  for (std::size_t end; (end = once.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << once.out.substr(start, end - start);

  struct Case {
    const char* term;  // tmux gives its panes a TERM of its own; env sets the case's
    bool inPlace;
  };
  for (const Case& c : {Case{"TERM=xterm", true}, Case{"TERM=dumb", false}}) {
    SCOPED_TRACE(c.term);
    const std::string folder = profileDir_ + "/" + c.term;
    std::filesystem::create_directories(folder);
    TmuxSession terminal({"/usr/bin/env", c.term, OZMIRA_CLI, "monitor", "--interval", "50"},
                         environment_, folder);
    ASSERT_TRUE(terminal.WaitForScreen("driver: alive", 5000)) << terminal.Screen();
    // 300 ms at an interval of 50 ms leaves room for about six redraws; with only the first table
    // drawn, both terminals would look alike.
    usleep(300000);  // several refreshes more
    const std::string screen = terminal.Screen();
    // In place, one table stays on the screen; on a dumb terminal each follows the last.
    if (c.inPlace) {
      EXPECT_EQ(Count(screen, "Ozmira handsets"), 1) << screen;
      EXPECT_NE(screen.find("q or Ctrl-C to quit"), std::string::npos) << screen;
    } else {
      EXPECT_GE(Count(screen, "Ozmira handsets"), 2) << screen;
    }
    terminal.SendKeys("q");
    EXPECT_EQ(terminal.WaitExit(5000), 0) << terminal.Screen();
  }
}

}  // namespace
}  // namespace ozmira::test
