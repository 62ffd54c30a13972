// `ozmira events` and `ozmira query` against the real driver, scripted or animated:
// every press, release, wheel step, change of handset and of signal, once each and in
// order; a driver that stops, resumes, ends and starts again; updates the tool missed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/Process.h"

namespace ozmira::test {
namespace {

using std::chrono::milliseconds;
using std::this_thread::sleep_for;

// Button presses with their wheel bits, a change of handset and signals coming and
// going, each step well apart from the others. The first step waits for the tool.
constexpr const char* kScript = R"(0 user 0
0 power 0 60 0
0.6 press 0 centre
0.9 release 0 centre
0.9 press 1 discard     # bit 9: also the wheel's 32
1.2 user 1
1.3 release 1 discard
1.4 power 0 0 0
1.5 press 2 5           # bit 5: button4 and the wheel's 1
1.7 release 2 5
1.8 power 3 5 7
)";

// The string value of `key` in a line of JSON, "" when it has none.
std::string JsonText(const std::string& line, const std::string& key) {
  // The opening quote of the value is part of the search, so a key with a numeric value counts as
  // having none. In {"kind":"gap"} the match is at 1 and 8 characters long, so the value runs from
  // 9 to the next quote.
  const std::string start = "\"" + key + "\":\"";
  const std::size_t at = line.find(start);
  if (at == std::string::npos) return "";
  const std::size_t from = at + start.size();
  return line.substr(from, line.find('"', from) - from);
}

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // tests within one program apart, as in "ozevents1234_0_".
    space_ = "ozevents" + std::to_string(getpid()) + "_" + std::to_string(counter_++) + "_";
    folder_ = (std::filesystem::temp_directory_path() / space_).string();
    std::filesystem::create_directories(folder_);
    environment_ = {"OZMIRA_NAMESPACE=" + space_, "DISPLAY=", ToolLeakRules()};
    std::ofstream(folder_ + "/script.txt") << kScript;
  }
  void TearDown() override {
    // Clears a block that a driver killed in mid-test left behind. The result is ignored, since
    // after a normal end the name is already gone.
    shm_unlink(SharedMemoryName(space_).c_str());
    std::filesystem::remove_all(folder_);
  }

  // Returns once the block exists, so a tool started next finds a driver. A wait that runs out is
  // recorded as a failure but the handle is still returned, because a fatal assertion can't be
  // used in a function that returns a value.
  std::unique_ptr<ChildProcess> StartDriver(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> argv = {OZMIRA_DRIVER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto driver = std::make_unique<ChildProcess>(argv, environment_);
    EXPECT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 5000));
    return driver;
  }

  // The events of a scripted run, without their times, which must never go backwards;
  // gaps aside (a loaded machine may hold the tool up for an update; the gaps have a
  // test of their own).
  std::vector<std::string> ScriptedEvents(const std::vector<std::string>& options) {
    auto driver = StartDriver({"--scenario", folder_ + "/script.txt"});
    std::vector<std::string> argv = {OZMIRA_CLI, "events", "--seconds", "2.3"};
    argv.insert(argv.end(), options.begin(), options.end());
    const RunResult run = RunProgram(argv, environment_);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> events;
    std::istringstream lines(run.out);
    double previous = 0;
    const std::string jsonTime = "{\"time\":";
    for (std::string line; std::getline(lines, line);) {
      // "  1.234  text", or {"time":1.234567,...}
      const bool json = line.rfind(jsonTime, 0) == 0;
      const char* start = line.c_str() + (json ? jsonTime.size() : 0);
      char* end = nullptr;
      const double time = std::strtod(start, &end);
      EXPECT_NE(end, start) << line;
      EXPECT_GE(time, previous) << line;
      previous = time;
      const std::string rest(end);
      if (rest.find("gap") != std::string::npos) continue;
      if (json) {
        EXPECT_EQ(rest[0], ',') << line;
        events.push_back("{" + rest.substr(1));
      } else {
        EXPECT_EQ(rest.substr(0, 2), "  ") << line;
        events.push_back(rest.substr(2));
      }
    }
    return events;
  }

  std::string space_, folder_;
  std::vector<std::string> environment_;
  // Static because GoogleTest builds a new fixture object for each test; an ordinary member would
  // start from 0 every time and repeat the namespace.
  static inline int counter_ = 0;
};

TEST_F(EventsTest, EachPressReleaseWheelStepHandsetAndSignalOnceInOrder) {
  // The steps at time 0 have no line here, since they come before the tool's first reading and are
  // its starting state. Handset 0 had only signal 1 on (60 and 0), so its loss at 1.4 gives one
  // line, while 5 and 7 for handset 3 give two. A button with a wheel bit gives a press and a
  // wheel line, and again two lines on release.
  EXPECT_EQ(ScriptedEvents({}), (std::vector<std::string>{
                                    "handset 0 press centre",
                                    "handset 0 release centre",
                                    "handset 1 press discard",
                                    "handset 1 wheel 32 (was 0)",
                                    "current handset 1 (was 0)",
                                    "handset 1 release discard",
                                    "handset 1 wheel 0 (was 32)",
                                    "handset 0 signal 1 off",
                                    "handset 2 press button4",
                                    "handset 2 wheel 1 (was 0)",
                                    "handset 2 release button4",
                                    "handset 2 wheel 0 (was 1)",
                                    "handset 3 signal 1 on",
                                    "handset 3 signal 2 on",
                                }));
}

TEST_F(EventsTest, OneHandsetAsJson) {
  // --user drops the button, wheel and signal events of other handsets, but the change of current
  // handset stays in the output.
  EXPECT_EQ(ScriptedEvents({"--json", "--user", "1"}),
            (std::vector<std::string>{
                R"({"kind":"press","user":1,"button":"discard"})",
                R"({"kind":"wheel","user":1,"value":32,"previous":0})",
                R"({"kind":"user","value":1,"previous":0})",
                R"({"kind":"release","user":1,"button":"discard"})",
                R"({"kind":"wheel","user":1,"value":0,"previous":32})",
            }));
}

TEST_F(EventsTest, TellsOfMissedUpdatesAndOfTheDriverStoppingEndingAndStartingAgain) {
  auto driver = StartDriver();
  const std::string out = folder_ + "/events.txt";
  ChildProcess events({OZMIRA_CLI, "events", "--json", "--follow"}, environment_,
                      folder_ + "/events.err", out);
  // Each step waits until the tool has told of the one before; the limit only ends a
  // hung run.
  constexpr int kTold = 30000;
  std::size_t read = 0;
  auto told = [&](const std::string& kind) {
    read = WaitForText(out, "\"kind\":\"" + kind + "\"", kTold, read);
    return read != std::string::npos;
  };
  // Following: the default animation's first events are out.
  read = WaitForText(out, "\"time\":", kTold);
  ASSERT_NE(read, std::string::npos) << ReadWholeFile(folder_ + "/events.err");
  // The tool held up while the driver goes on: the updates meanwhile are missed, and
  // said to be (at 60 a second, well over the five the check below asks for).
  kill(events.pid(), SIGSTOP);
  sleep_for(milliseconds(300));
  kill(events.pid(), SIGCONT);
  ASSERT_TRUE(told("gap")) << ReadWholeFile(out);
  // The driver held up past the liveness window, then going on.
  kill(driver->pid(), SIGSTOP);
  ASSERT_TRUE(told("driver-stopped")) << ReadWholeFile(out);
  kill(driver->pid(), SIGCONT);
  ASSERT_TRUE(told("driver-resumed")) << ReadWholeFile(out);
  // Asked to stop the device: no more updates.
  const RunResult stop = RunProgram({OZMIRA_CLI, "request", "stop"}, environment_);
  EXPECT_EQ(stop.status, 0) << stop.err;
  ASSERT_TRUE(told("driver-stopped")) << ReadWholeFile(out);
  // Ended, then started again.
  driver->Stop(SIGTERM);
  ASSERT_TRUE(told("driver-ended")) << ReadWholeFile(out);
  driver = StartDriver();
  ASSERT_TRUE(told("driver-restarted")) << ReadWholeFile(out);
  EXPECT_EQ(WEXITSTATUS(events.Stop(SIGINT)), 0);

  // The tool's hold-up is one gap of many updates before the driver's first stop; a
  // loaded machine may add gaps of its own, of an update or two, which are left aside.
  std::vector<std::string> kinds;
  std::istringstream lines(ReadWholeFile(out));
  for (std::string line; std::getline(lines, line);) {
    const std::string kind = JsonText(line, "kind");
    if (kind != "gap" && kind.rfind("driver-", 0) != 0) continue;
    if (kind == "gap") {
      const std::size_t at = line.find("\"missed\":");
      ASSERT_NE(at, std::string::npos) << line;
      if (std::atoi(line.c_str() + at + 9) < 5 || !kinds.empty()) continue;
    }
    kinds.push_back(kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"gap", "driver-stopped", "driver-resumed",
                                             "driver-stopped", "driver-ended", "driver-restarted"}))
      << ReadWholeFile(out) << ReadWholeFile(folder_ + "/events.err");
}

TEST_F(EventsTest, QueryAnswersByItsExitStatus) {
  // Before any step of the script: handset 0 is current and its centre button is down.
  std::ofstream(folder_ + "/held.txt") << "0 user 0\n0 press 0 centre\n0 press 2 discard\n";
  const std::vector<std::pair<std::vector<std::string>, int>> rows = {
      {{"pressed", "centre"}, 10},
      {{"pressed", "center", "--user", "0"}, 10},
      {{"pressed", "discard"}, 0},
      {{"pressed", "centre", "--user", "1"}, 0},
      {{"pressed", "discard", "--user", "2"}, 10},
      {{"pressed", "button12", "--user", "3"}, 0},
      {{"pressed", "elbow"}, 1},
      {{"pressed"}, 1},
      {{"released", "centre"}, 1},
      {{"pressed", "centre", "--user", "4"}, 1},
      {{"pressed", "centre", "--user"}, 1},
  };
  auto Run = [&](const std::vector<std::string>& words) {
    std::vector<std::string> argv = {OZMIRA_CLI, "query"};
    argv.insert(argv.end(), words.begin(), words.end());
    return RunProgram(argv, environment_);
  };
  const RunResult noDriver = Run({"pressed", "centre"});
  EXPECT_EQ(noDriver.status, 1);
  EXPECT_EQ(noDriver.err, "ozmira: no driver is running (no block " + SharedMemoryName(space_) +
                              "; start ozmira-driver first)\n");

  auto driver = StartDriver({"--scenario", folder_ + "/held.txt"});
  // Once the scenario's first step is in the block, the query says so.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       Run({"pressed", "centre"}).status != 10 && std::chrono::steady_clock::now() < until;)
    sleep_for(milliseconds(10));
  for (const auto& [words, status] : rows) {
    const RunResult run = Run(words);
    std::string asked;
    for (const std::string& word : words) asked += " " + word;
    EXPECT_EQ(run.status, status) << "query" << asked << ": " << run.err;
    EXPECT_EQ(run.err.empty(), status != 1) << "query" << asked;
  }
  EXPECT_EQ(Run({"pressed", "elbow"}).err,
            "ozmira query: no button is called 'elbow' (try 'ozmira query --help')\n");
}

TEST_F(EventsTest, MistakesAreOneLineEach) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{"--user", "4"}, "--user wants a handset from 0 to 3, not '4'"},
      {{"--user"}, "--user wants a value"},
      {{"--seconds", "0"}, "--seconds wants 0.1 to 86400 seconds, not '0'"},
      {{"--seconds=forever"}, "--seconds wants 0.1 to 86400 seconds, not 'forever'"},
      {{"--tail"}, "unknown argument '--tail'"},
      {{"now"}, "unknown argument 'now'"},
  };
  for (const auto& [words, message] : rows) {
    std::vector<std::string> argv = {OZMIRA_CLI, "events"};
    argv.insert(argv.end(), words.begin(), words.end());
    const RunResult run = RunProgram(argv, environment_);
    EXPECT_EQ(run.status, 2) << words[0];
    EXPECT_EQ(run.err, "ozmira events: " + message + " (try 'ozmira events --help')\n");
  }
}

}  // namespace
}  // namespace ozmira::test
