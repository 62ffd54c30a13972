// The header-only C++ API as an application uses it, against the real driver: a quiet
// connection that fails with the block's name and the system's error (and, on a
// display, creates no window), one consistent state of a handset, a save that says
// whether the profile file was written, query replies with their own length and "no
// reply" apart from an empty one, and the event stream across a driver restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ozmira/ozmira.hpp>
#include <string>
#include <vector>

#include "tests/support/ToolSession.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class CppApiTest : public ToolSessionTest {
 public:
  std::unique_ptr<ChildProcess> StartScript(const std::string& script,
                                            std::vector<std::string> more = {}) {
    const std::string path = profileDir_ + "/script" + std::to_string(scripts_++) + ".txt";
    std::ofstream(path) << script;
    std::vector<std::string> arguments = {"--rate", "200", "--scenario", path};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return StartDriver(arguments);
  }
  // The longest a test waits for an event: it only ends a hung run.
  static constexpr milliseconds kEventWait{30000};
  // The described events of `stream` until `until` is seen or the time is up; gaps
  // aside (a loaded machine may hold the test up).
  static std::vector<std::string> Described(EventStream& stream, const std::string& until,
                                            milliseconds within) {
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + within;
    while (const std::optional<Event> event = stream.next(deadline)) {
      if (event->kind == EventKind::gap) continue;
      lines.push_back(describe(*event));
      if (lines.back() == until) break;
    }
    return lines;
  }
  int scripts_ = 0;
};

TEST_F(CppApiTest, AFailedConnectionNamesTheBlockAndTheSystemsError) {
  struct Case {
    const char* name;
    unsigned mode;
    long size;  // 0: no block at all
    BlockRefusal refusal;
    std::errc error;
  };
  const Case cases[] = {
      {"no driver", 0, 0, BlockRefusal::missing, std::errc::no_such_file_or_directory},
      {"others may write it", 0666, 11792, BlockRefusal::others_write,
       std::errc::permission_denied},
      {"too short", 0600, 100, BlockRefusal::too_short, std::errc::invalid_argument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.size) PlantBlock(c.mode, c.size);
    ConnectResult result = Device::connect();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().block, BlockName());
    EXPECT_EQ(result.error().refusal, c.refusal);
    EXPECT_EQ(result.error().error, std::make_error_code(c.error));
    EXPECT_NE(result.error().message.find(BlockName()), std::string::npos)
        << result.error().message;
    try {
      std::move(result).value();
      ADD_FAILURE() << "value() of a failed connection returned";
    } catch (const ConnectError& error) {
      EXPECT_EQ(error.block(), BlockName());
      EXPECT_EQ(error.code(), std::make_error_code(c.error));
    }
  }
}

TEST_F(CppApiTest, OnADisplayWithoutDriverItFailsAtOnceAndCreatesNoWindow) {
  XvfbServer server;
  setenv("DISPLAY", server.display().c_str(), 1);
  XClient client(server.display());
  ASSERT_TRUE(client.connected());
  const std::vector<unsigned long> before = client.TopLevelWindows();
  const auto start = Clock::now();
  const ConnectResult result = Device::connect();
  const auto took = Clock::now() - start;
  EXPECT_FALSE(result);
  // A box waiting for a click would hold it until someone came; a loaded machine, never
  // this long.
  EXPECT_LT(took, kEventWait);
  usleep(300000);  // time enough for any window the library might have made to show
  EXPECT_EQ(client.TopLevelWindows(), before);
  unsetenv("DISPLAY");
}

TEST_F(CppApiTest, AHandsetsStateIsOneUpdatesAndItsButtonsHaveTheirNames) {
  auto driver = StartScript("0 user 2\n0 press 2 centre\n0 press 2 5\n0 raw 2 100 200\n");
  Device device = Device::connect().value();
  ASSERT_TRUE(device.block().acceptable());
  // Once the scenario's first step is in the block.
  for (auto until = Clock::now() + std::chrono::seconds(30);
       device.current_user() != 2 && Clock::now() < until;)
    usleep(10000);
  EXPECT_EQ(device.current_user(), 2);
  const HandsetState hand = device.handset(2);
  EXPECT_TRUE(hand.consistent);
  EXPECT_EQ(hand.raw, (Position{100, 200}));
  std::vector<std::string> pressed;
  for (Button button : hand.buttons) pressed.emplace_back(name(button));
  EXPECT_EQ(pressed, (std::vector<std::string>{"button4", "centre"}));
  EXPECT_EQ(hand.wheel.value, 1);  // bit 5 is also the wheel's 1
  EXPECT_TRUE(device.buttons(2).pressed(Button::centre));
  EXPECT_FALSE(device.buttons(1).pressed(Button::centre));
  EXPECT_THROW(device.handset(4), std::out_of_range);
}

TEST_F(CppApiTest, SaveSaysWhetherTheProfileFileWasWritten) {
  auto driver = StartScript("0 user 0\n");
  Device device = Device::connect().value();
  Settings settings = device.settings();
  settings.d0 = 2.25;
  settings.xy_counter_max = 42;
  settings.rotation_compensation = false;
  const SaveResult saved = settings.save();
  EXPECT_TRUE(saved) << saved.problem;
  EXPECT_EQ(saved.path, ProfilePath());
  const std::string text = ReadWholeFile(ProfilePath());
  EXPECT_NE(text.find("D0=2.250000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("XYCounterMax=42\r\n"), std::string::npos) << text;
  EXPECT_EQ(Device::connect().value().settings(), settings);

  // A profile folder others may write is refused by the library: stored, not written.
  ASSERT_EQ(chmod(profileDir_.c_str(), 0777), 0);
  settings.d0 = 3.5;
  const SaveResult refused = settings.save();
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.problem, "");
  EXPECT_EQ(device.settings().d0, 3.5);
  EXPECT_EQ(ReadWholeFile(ProfilePath()), text);
  chmod(profileDir_.c_str(), 0700);
}

TEST_F(CppApiTest, AQueryReplyHasItsOwnLengthAndNoReplyIsNotAnEmptyOne) {
  {
    auto driver = StartScript("0 user 0\n");
    Device device = Device::connect().value();
    const std::optional<std::vector<std::byte>> version = device.query(Query::handheld_version);
    ASSERT_TRUE(version);
    // The driver's text and its closing NUL, not the whole area.
    ASSERT_GT(version->size(), 1u);
    EXPECT_LT(version->size(), 640u);
    EXPECT_EQ(static_cast<int>(version->back()), 0);
    EXPECT_NE(static_cast<int>((*version)[version->size() - 2]), 0);
    const auto unknown = device.ir_code();
    EXPECT_TRUE(unknown);
  }
  auto silent = StartScript("0 user 0\n", {"--no-replies"});
  Device device = Device::connect().value();
  EXPECT_EQ(device.query(Query::handheld_version), std::nullopt);
  EXPECT_EQ(device.ir_code(), std::nullopt);
}

TEST_F(CppApiTest, TheEventStreamFollowsARestartedDriverAndReleasesWhatTheOldBlockHeld) {
  auto first = StartScript("0 user 0\n0.5 press 0 centre\n0.7 power 1 40 0\n");
  Device device = Device::connect().value();
  EventStream stream(device);
  EXPECT_EQ(Described(stream, "handset 1 signal 1 on", kEventWait),
            (std::vector<std::string>{"handset 0 press centre", "handset 1 signal 1 on"}));
  first->Stop(SIGKILL);
  auto second = StartScript("0 user 3\n");
  std::vector<std::string> seen = Described(stream, "handset 1 signal 1 off", kEventWait);
  // Whether the stream looked between the old block's end and the new one's start is the
  // machine's timing: then it said so first.
  if (!seen.empty() && seen.front() == "driver ended") seen.erase(seen.begin());
  EXPECT_EQ(seen, (std::vector<std::string>{"driver restarted", "current handset 3 (was 0)",
                                            "handset 0 release centre", "handset 1 signal 1 off"}));
  second->Stop(SIGTERM);
  const std::optional<Event> ended = stream.next_for(kEventWait);
  ASSERT_TRUE(ended);
  EXPECT_EQ(to_json(*ended, ended->time), R"({"time":0.000000,"kind":"driver-ended"})");
}

}  // namespace
}  // namespace ozmira::test
