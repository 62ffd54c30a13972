// `ozmira record` of the shipped calibration scenario, played back by
// `ozmira-driver --replay`, all real processes: through the library, every reading of
// the replay is bit for bit one of the recorded updates, in their order and at their
// pace, and `ozmira calibrate` against the replay finds the mapping it finds against
// the scenario.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <thread>

#include "OzmiraDev.h"
#include "shared/SharedData.h"
#include "tests/support/Process.h"
#include "tools/recording/Recording.h"

namespace ozmira::test {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

template <class T>
void Append(Bytes& out, const T& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// Everything the driver keeps, as the library returns it: each reading of every
// handset, the device-wide values, and the history and camera image areas of the view.
Bytes LibraryReadings(const SharedData& view) {
  Bytes out;
  Append(out, OZ_GetCurrentUser());
  Append(out, OZ_GetIRActive());
  Append(out, OZ_GetLastError());
  for (int u = 0; u < kUserCount; ++u) {
    for (double value : {OZ_GetX(u), OZ_GetY(u), OZ_GetRawX(u), OZ_GetRawY(u), OZ_GetRoll(u),
                         OZ_GetDistance(u), OZ_GetThetaX(u)})
      Append(out, value);
    for (int value : {OZ_GetButton(u), OZ_GetXYCounter(u), OZ_GetPower1(u), OZ_GetPower2(u)})
      Append(out, value);
    unsigned char g[8];
    OZ_GetVirtualButtons(&g[2], &g[3], &g[0], &g[1], &g[4], &g[5], &g[6], &g[7], u);
    Append(out, g);
  }
  Append(out, view.ImageValue1);
  Append(out, view.ImageValue2);
  Append(out, view.ImageLength);
  Append(out, view.ImageData);
  Append(out, view.History);
  return out;
}

// The same values as one recorded state of the block holds them.
Bytes RecordedReadings(const recording::Block& state) {
  SharedData block;
  std::memcpy(&block, state.data(), sizeof block);
  Bytes out;
  Append(out, block.CurrentUser);
  Append(out, static_cast<int>(block.IRActive));
  Append(out, block.LastError);
  for (int u = 0; u < kUserCount; ++u) {
    for (double value : {block.X[u], block.Y[u], block.RawX[u], block.RawY[u], block.Roll[u],
                         block.Distance[u], block.ThetaX[u]})
      Append(out, value);
    for (int value : {block.Buttons[u], block.XYCounter[u], block.Power1[u], block.Power2[u]})
      Append(out, value);
    unsigned char g[8];
    for (int group = 0; group < 8; ++group) g[group] = block.VirtualButtons[group][u];
    Append(out, g);
  }
  Append(out, block.ImageValue1);
  Append(out, block.ImageValue2);
  Append(out, block.ImageLength);
  Append(out, block.ImageData);
  Append(out, block.History);
  return out;
}

// The readings without the handsets' counters, which move at every update.
Bytes WithoutCounters(Bytes readings) {
  constexpr std::size_t kDeviceWide = 12, kPerHandset = 7 * 8 + 4 * 4 + 8, kCounter = 7 * 8 + 4;
  for (int u = 0; u < kUserCount; ++u)
    std::memset(readings.data() + kDeviceWide + kPerHandset * u + kCounter, 0, 4);
  return readings;
}

struct Observation {
  std::size_t frame;
  Clock::time_point seen;
};

class RecordReplayTest : public ::testing::Test {
 protected:
  // One recording of the scenario for the whole suite: it takes ten seconds.
  static void SetUpTestSuite() {
    folder_ =
        (std::filesystem::temp_directory_path() / ("ozreplay" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder_);
    file_ = folder_ + "/calibrate.ozrec";
    const auto environment = Environment("ozrecord" + std::to_string(getpid()) + "_");
    ChildProcess driver(
        {OZMIRA_DRIVER, "--scenario", OZMIRA_SOURCE_DIR "/tools/driver/scenarios/calibrate.txt"},
        environment);
    ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(Space(environment)), 5000));
    // The scenario's last step is at 9.9 seconds.
    record_ = RunProgram({OZMIRA_CLI, "record", file_, "--seconds", "10.5"}, environment);
    driver.Stop(SIGTERM);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  void SetUp() override {
    ASSERT_EQ(record_.status, 0) << record_.err;
    space_ = "ozreplay" + std::to_string(getpid()) + "_" + std::to_string(counter_++) + "_";
    environment_ = Environment(space_);
    setenv("OZMIRA_NAMESPACE", space_.c_str(), 1);
    unsetenv("DISPLAY");
    recording::RecordingReader reader = recording::RecordingReader::Open(file_);
    while (auto micros = reader.Next()) {
      expected_.push_back(RecordedReadings(reader.state()));
      times_.push_back(*micros);
    }
  }
  void TearDown() override {
    shm_unlink(SharedMemoryName(space_).c_str());
    unsetenv("OZMIRA_NAMESPACE");
  }

  static std::vector<std::string> Environment(const std::string& space) {
    return {"OZMIRA_NAMESPACE=" + space, "OZMIRA_PROFILE_DIR=" + folder_,
            "DISPLAY=", "OZMIRA_SCREEN_SIZE=1024x768", ToolLeakRules()};
  }
  static std::string Space(const std::vector<std::string>& environment) {
    return environment[0].substr(std::strlen("OZMIRA_NAMESPACE="));
  }

  // Follows the replay through the library until `done` says so or `seconds` pass:
  // at each move of the counters, the readings once they stand still, and which
  // recorded frame they are (a frame at or after the one before, since the counters
  // make every frame of the scenario different).
  std::vector<Observation> Follow(
      double seconds, const std::function<bool(const std::vector<Observation>&)>& done) {
    const auto* view = static_cast<const SharedData*>(OZ_Initialize());
    EXPECT_NE(view, nullptr);
    std::vector<Observation> seen;
    if (!view) return seen;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    Bytes last;
    std::size_t from = 0;
    while (Clock::now() < deadline && !done(seen)) {
      Bytes now = Settled(*view);
      std::optional<std::size_t> frame = now == last ? std::optional(from) : Find(now, from);
      // Readings caught between two halves of an update, the driver held up in the
      // middle of writing it, are whole a moment later.
      for (int retry = 0; !frame && retry < 5; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frame = Find(now = Settled(*view), from);
      }
      if (!frame) {
        ADD_FAILURE() << "readings that are no recorded update, after frame " << from;
        return seen;
      }
      if (now != last) seen.push_back({*frame, Clock::now()});
      from = *frame;
      last = now;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return seen;
  }

  // Two readings in a row that agree.
  static Bytes Settled(const SharedData& view) {
    Bytes now = LibraryReadings(view);
    for (Bytes again; (again = LibraryReadings(view)) != now;) now = again;
    return now;
  }

  // The recorded frame that holds `readings`: at or after `from`, or, when a loop has
  // started again, before it.
  std::optional<std::size_t> Find(const Bytes& readings, std::size_t from) const {
    for (std::size_t frame = from; frame < expected_.size(); ++frame)
      if (expected_[frame] == readings) return frame;
    for (std::size_t frame = 0; frame < from; ++frame)
      if (expected_[frame] == readings) return frame;
    return std::nullopt;
  }

  double RecordedSeconds(std::size_t from, std::size_t to) const {
    return static_cast<double>(times_[to] - times_[from]) / 1e6;
  }

  static inline std::string folder_, file_;
  static inline RunResult record_;
  static inline int counter_ = 0;
  std::string space_;
  std::vector<std::string> environment_;
  std::vector<Bytes> expected_;
  std::vector<std::uint64_t> times_;  // of each frame, microseconds since the start
};

TEST_F(RecordReplayTest, EveryReadingOfTheReplayIsARecordedOneAndCalibratesAlike) {
  // Compact: a minute of it comes to a quarter of a megabyte at most.
  const double perMinute = static_cast<double>(std::filesystem::file_size(file_)) /
                           RecordedSeconds(0, expected_.size() - 1) * 60;
  EXPECT_LT(perMinute, 250e3) << record_.err;

  ChildProcess driver({OZMIRA_DRIVER, "--replay", file_}, environment_);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 5000));
  auto calibrate = std::async(std::launch::async, [&] {
    return RunProgram({OZMIRA_CLI, "calibrate"}, environment_);
  });
  const std::size_t last = expected_.size() - 1;
  const auto seen = Follow(30, [&](const auto& s) { return !s.empty() && s.back().frame == last; });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().frame, last) << "the replay stopped at frame " << seen.back().frame;

  // Every state the scenario held for a while was seen, the counters aside: each
  // button press and release, each change of signal and of position.
  std::vector<std::size_t> moment(expected_.size(), 0);
  for (std::size_t i = 1; i < expected_.size(); ++i)
    moment[i] =
        moment[i - 1] + (WithoutCounters(expected_[i]) != WithoutCounters(expected_[i - 1]));
  std::set<std::size_t> shown;
  for (const Observation& o : seen) shown.insert(moment[o.frame]);
  EXPECT_GE(moment.back(), 8u);  // the scenario's steps
  for (std::size_t m = 0; m <= moment.back(); ++m) EXPECT_TRUE(shown.count(m)) << "moment " << m;

  // At the recorded pace: never ahead of it.
  EXPECT_GE(std::chrono::duration<double>(seen.back().seen - seen.front().seen).count(),
            RecordedSeconds(seen.front().frame, seen.back().frame) - 0.05);

  const RunResult calibrated = calibrate.get();
  EXPECT_EQ(calibrated.status, 0) << calibrated.err;
  EXPECT_EQ(calibrated.out,
            "new mapping in force: Mx 1.240000, Bx -108.000000, My 1.226667, By -229.333333\n");
}

TEST_F(RecordReplayTest, TwiceAsFastItLoopsOverTheSameUpdates) {
  ChildProcess driver({OZMIRA_DRIVER, "--replay", file_, "--speed", "2", "--loop"}, environment_);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 5000));
  const std::size_t last = expected_.size() - 1;
  // Until the end of the second pass.
  auto secondPassDone = [&](const std::vector<Observation>& s) {
    for (std::size_t i = 1; i < s.size(); ++i)
      if (s[i].frame < s[i - 1].frame) return s.back().frame == last && s.size() > i + 1;
    return false;
  };
  const auto seen = Follow(30, secondPassDone);
  // Every reading a recorded update (Follow checks it), the second pass from the start
  // again; the pace of each pass is the replay's own clock's business, which
  // driver_replay_test.cpp holds to the microsecond.
  ASSERT_TRUE(secondPassDone(seen)) << seen.size() << " updates seen";
}

// A namespace and a folder of a test's own (its profile folder too), the environment
// that hands both to the programs, and the folder gone at the end.
struct PrivateRun {
  explicit PrivateRun(const std::string& name)
      : space(name + std::to_string(getpid()) + "_"),
        folder((std::filesystem::temp_directory_path() / space).string()),
        environment({"OZMIRA_NAMESPACE=" + space, "OZMIRA_PROFILE_DIR=" + folder,
                     "DISPLAY=", ToolLeakRules()}) {
    std::filesystem::create_directories(folder);
  }
  ~PrivateRun() { std::filesystem::remove_all(folder); }
  std::string space, folder;
  std::vector<std::string> environment;
};

// A setting changed while recording is the recorded application's doing: a replay
// starts with the settings of the recording's start, and then leaves them to the
// application that uses it.
TEST(RecordReplaySettingsTest, AreTheRecordingsAtTheStartAndTheApplicationsAfter) {
  const PrivateRun run("ozreplaysettings");
  const std::string &space = run.space, &folder = run.folder;
  const std::vector<std::string>& environment = run.environment;
  const std::string file = folder + "/session.ozrec";
  auto setting = [&](const std::vector<std::string>& words) {
    std::vector<std::string> argv = {OZMIRA_CLI, "settings"};
    argv.insert(argv.end(), words.begin(), words.end());
    return RunProgram(argv, environment).out;
  };
  {
    ChildProcess driver({OZMIRA_DRIVER}, environment);
    ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space), 5000));
    auto record = std::async(std::launch::async, [&] {
      return RunProgram({OZMIRA_CLI, "record", file, "--seconds", "1.5"}, environment);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(setting({"set", "D0", "2.5"}), "D0=2.5\n");
    EXPECT_EQ(record.get().status, 0);
    driver.Stop(SIGTERM);
  }
  ChildProcess replay({OZMIRA_DRIVER, "--replay", file}, environment);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space), 5000));
  EXPECT_EQ(setting({"get", "D0"}), "1.5\n");
  EXPECT_EQ(setting({"set", "D0", "9"}), "D0=9\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the recorded change
  EXPECT_EQ(setting({"get", "D0"}), "9\n");
  replay.Stop(SIGTERM);
}

// A replay that has played its last frame is the end of the recording, which the driver
// says and the tools tell as such, not as a driver that died.
TEST(RecordReplayEndTest, TheDriverAndTheToolsSayTheRecordingEnded) {
  const PrivateRun own("ozreplayend");
  const std::string& folder = own.folder;
  const std::vector<std::string>& environment = own.environment;
  const std::string file = folder + "/short.ozrec", log = folder + "/driver.log";
  {
    Bytes bytes = recording::EncodeHeader(0);
    recording::FrameEncoder encoder;
    recording::Block block{};
    for (std::uint64_t micros : {0, 100'000}) {
      block[offsetof(SharedData, XYCounter)] = static_cast<std::uint8_t>(micros / 1000 + 1);
      const auto& frame = encoder.Encode(micros, block);
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ChildProcess driver({OZMIRA_DRIVER, "--replay", file}, environment, log);
  ASSERT_NE(WaitForText(log, "ozmira-driver: replay ended\n", 10000), std::string::npos)
      << ReadWholeFile(log);
  struct Row {
    std::vector<std::string> words;
    std::string says;  // the output's last line
  };
  const Row rows[] = {
      {{"status"},
       "driver         replay ended: the block keeps the recording's last update, and requests "
       "are served"},
      {{"events"}, "recording ended: the replay played its last update"},
      {{"events", "--json"}, "\"kind\":\"recording-ended\"}"},
      {{"monitor", "--json"}, "\"driver\":\"recording-ended\""},
  };
  for (const Row& row : rows) {
    std::vector<std::string> argv = {OZMIRA_CLI};
    argv.insert(argv.end(), row.words.begin(), row.words.end());
    const RunResult run = RunProgram(argv, environment);
    EXPECT_EQ(run.status, 0) << row.words[0] << run.err;
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
  driver.Stop(SIGTERM);
}

// Without a recording of the scenario: the mistakes need none.
TEST(RecordReplayMistakesTest, AreOneLineEach) {
  const std::string space = "ozreplaymistakes" + std::to_string(getpid()) + "_";
  const std::string folder = (std::filesystem::temp_directory_path() / space).string();
  std::filesystem::create_directories(folder);
  const std::vector<std::string> environment = {"OZMIRA_NAMESPACE=" + space,
                                                "DISPLAY=", ToolLeakRules()};
  const std::string file = folder + "/session.ozrec";
  const std::string garbage = folder + "/garbage.ozrec";
  std::ofstream(garbage) << "0 user 0\n";
  const std::vector<std::pair<std::vector<std::string>, RunResult>> rows = {
      {{OZMIRA_DRIVER, "--replay", garbage},
       {1, "",
        "ozmira-driver: recording " + garbage +
            ": not a recording of the block (its signature is missing)\n"}},
      {{OZMIRA_DRIVER, "--replay", folder},
       {1, "", "ozmira-driver: recording " + folder + ": not a regular file\n"}},
      {{OZMIRA_DRIVER, "--replay", file, "--follow-mouse"},
       {2, "", "ozmira-driver: --scenario, --follow-mouse and --replay exclude each other\n"}},
      {{OZMIRA_DRIVER, "--loop"}, {2, "", "ozmira-driver: --loop and --speed go with --replay\n"}},
      {{OZMIRA_DRIVER, "--replay", file, "--speed", "0"},
       {2, "", "ozmira-driver: --speed wants a number from 0.01 to 100, not '0'\n"}},
      {{OZMIRA_CLI, "record"},
       {2, "", "ozmira record: which FILE to record into? (try 'ozmira record --help')\n"}},
      {{OZMIRA_CLI, "record", folder + "/new.ozrec"},
       {1, "",
        "ozmira: no driver is running (no block " + SharedMemoryName(space) +
            "; start ozmira-driver first)\n"}},
  };
  for (const auto& [argv, expected] : rows) {
    const RunResult run = RunProgram(argv, environment);
    EXPECT_EQ(run.status, expected.status) << argv.back();
    EXPECT_EQ(run.err, expected.err) << argv.back();
    EXPECT_FALSE(SharedMemoryExists(SharedMemoryName(space)));  // never created
  }

  // A file of that name is never overwritten.
  ChildProcess driver({OZMIRA_DRIVER}, environment);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space), 5000));
  const RunResult exists = RunProgram({OZMIRA_CLI, "record", garbage}, environment);
  EXPECT_EQ(exists.status, 1);
  EXPECT_EQ(exists.err, "ozmira record: not recorded: " + garbage + " exists already\n");
  EXPECT_EQ(ReadWholeFile(garbage), "0 user 0\n");
  driver.Stop(SIGTERM);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ozmira::test
