// The driver ends soon after it is asked to, whatever it is doing: SIGTERM, Ctrl-C
// (SIGINT), a closed terminal (SIGHUP) and `ozmira-driver --stop`, each in every state a
// driver can be in, among them a replay catching up on millions of frames that fell due
// at once. It removes its block before its last message, and a reader of its messages
// that has gone does not kill it first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "shared/SharedData.h"
#include "tests/support/ToolSession.h"
#include "tools/recording/Recording.h"

namespace ozmira::test {
namespace {

using Clock = std::chrono::steady_clock;

// A recording of frames at `times` (microseconds), each the same state but for the
// first, which is padded out to `copies` frames of the last one's time.
void WriteRecording(const std::string& path, const std::vector<std::uint64_t>& times,
                    std::size_t copies = 0) {
  std::vector<std::uint8_t> bytes = recording::EncodeHeader(0);
  recording::FrameEncoder encoder;
  recording::Block block{};
  block[offsetof(SharedData, CurrentUser)] = 1;
  std::vector<std::uint8_t> frame;
  for (std::uint64_t micros : times) {
    frame = encoder.Encode(micros, block);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  // A frame that repeats the one before at the same moment comes out the same each
  // time: the millions of them are copies of one.
  if (copies) {
    frame = encoder.Encode(times.back(), block);
    ASSERT_EQ(encoder.Encode(times.back(), block), frame);
    bytes.reserve(bytes.size() + frame.size() * copies);
    for (std::size_t i = 0; i < copies; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class DriverStopTest : public ToolSessionTest {
 protected:
  static void SetUpTestSuite() {
    folder_ =
        (std::filesystem::temp_directory_path() / ("ozstop" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder_);
    // Twenty million frames, all due at the start: decoding them takes the driver
    // seconds.
    WriteRecording(folder_ + "/due.ozrec", {0, 0}, 20'000'000);
    WriteRecording(folder_ + "/hour.ozrec", {0, 3'600'000'000});
    WriteRecording(folder_ + "/short.ozrec", {0, 10'000});
    std::ofstream(folder_ + "/still.txt") << "0 user 0\n3600 press 0 centre\n";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  // Writes 1 into the block's stop flag, as OZ_StopDevice does.
  void RaiseStopFlag() const {
    const int fd = shm_open(BlockName().c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    void* view = mmap(nullptr, kSharedDataSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(view, MAP_FAILED);
    static_cast<SharedData*>(view)->StopRequest = 1;
    munmap(view, kSharedDataSize);
  }

  static inline std::string folder_;
};

struct State {
  const char* name;
  std::vector<std::string> arguments;
  // What the driver logs once it is in the state ("" once the block is there); a line it
  // must not have logged by its end (it was still in that state when it was stopped).
  const char* entered;
  const char* notYet;
  bool raiseStopFlag;
};

struct Ending {
  const char* name;
  int signal;  // 0: `ozmira-driver --stop`
};

TEST_F(DriverStopTest, EndsSoonInEveryStateWhicheverWayItIsAsked) {
  const std::string control = profileDir_ + "/control";
  const std::vector<State> states = {
      {"the animation at one update a second", {"--rate", "1"}, "", nullptr, false},
      {"a scenario between steps", {"--scenario", folder_ + "/still.txt"}, "", nullptr, false},
      {"the device stopped by its flag", {"--rate", "1"}, "device stopped", nullptr, true},
      {"waiting for a first client", {"--start-on-connect"}, "ready", "first client", false},
      {"paused by a test",
       {"--scenario", folder_ + "/still.txt", "--control", control},
       "control 1: pause",
       nullptr,
       false},
      {"a replay waiting an hour for its next frame",
       {"--replay", folder_ + "/hour.ozrec"},
       "",
       "replay ended",
       false},
      {"a replay catching up on 20 M due frames",
       {"--replay", folder_ + "/due.ozrec"},
       "",
       "replay ended",
       false},
      {"a replay that has ended",
       {"--replay", folder_ + "/short.ozrec"},
       "replay ended",
       nullptr,
       false},
  };
  const Ending endings[] = {
      {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"--stop", 0}};
  for (const State& state : states) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(state.name) + ", " + ending.name);
      std::filesystem::remove(LogPath());
      std::vector<std::string> argv = {OZMIRA_DRIVER};
      argv.insert(argv.end(), state.arguments.begin(), state.arguments.end());
      ChildProcess driver(argv, environment_, LogPath());
      // Waited for by its log, where opening the block would be a first client.
      ASSERT_NE(WaitForText(LogPath(), "ready", 10000), std::string::npos)
          << ReadWholeFile(LogPath());
      if (state.raiseStopFlag) RaiseStopFlag();
      if (std::string(state.entered) == "control 1: pause") std::ofstream(control) << "pause\n";
      if (*state.entered) {
        ASSERT_NE(WaitForText(LogPath(), state.entered, 10000), std::string::npos)
            << ReadWholeFile(LogPath());
      }

      const auto asked = Clock::now();
      RunResult stop{};
      if (ending.signal)
        kill(driver.pid(), ending.signal);
      else
        stop = RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
      int status = 0;
      // Only a driver that does not look would come near this bound.
      ASSERT_TRUE(driver.WaitExit(5000, &status)) << "still running after 5 s";
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      std::printf("%-45s %-8s ended %6.1f ms after it was asked\n", state.name, ending.name, ms);
      EXPECT_LT(ms, 2000);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_FALSE(SharedMemoryExists(BlockName()));
      if (!ending.signal) {
        EXPECT_EQ(stop.status, 0) << stop.err;
      }
      const std::string log = ReadWholeFile(LogPath());
      EXPECT_TRUE(log.ends_with("ozmira-driver: stopped, block removed\n")) << log;
      // --stop opens the block, which is a first client.
      if (state.notYet && ending.signal) {
        EXPECT_EQ(log.find(state.notYet), std::string::npos) << log;
      }
    }
  }
}

TEST_F(DriverStopTest, ACatchUpOfMillionsOfFramesStillServesRequests) {
  ChildProcess driver({OZMIRA_DRIVER, "--replay", folder_ + "/due.ozrec"}, environment_, LogPath());
  ASSERT_NE(WaitForText(LogPath(), "ready", 10000), std::string::npos) << ReadWholeFile(LogPath());
  // Ten queries, each answered within its 200 ms while the frames are decoded.
  const RunResult info = Cli({"info"});
  EXPECT_EQ(info.status, 0) << info.out << info.err;
  EXPECT_EQ(ReadWholeFile(LogPath()).find("replay ended"), std::string::npos);  // still at it
  driver.Stop(SIGTERM);
}

TEST_F(DriverStopTest, AReaderOfItsMessagesThatHasGoneDoesNotKillIt) {
  int ends[2];
  // Opened anew as the driver's standard error before it starts; neither end stays open
  // in it otherwise.
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ChildProcess driver({OZMIRA_DRIVER, "--no-profile", "--rate", "200"}, environment_,
                      "/dev/fd/" + std::to_string(ends[1]));
  close(ends[1]);
  char byte = 0;
  ASSERT_EQ(read(ends[0], &byte, 1), 1);  // the driver is talking
  close(ends[0]);                         // and nobody listens any more
  ASSERT_TRUE(WaitForSharedMemory(BlockName(), 5000));
  const RunResult stop = RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
  EXPECT_EQ(stop.status, 0) << stop.err;
  int status = 0;
  ASSERT_TRUE(driver.WaitExit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(SharedMemoryExists(BlockName()));
}

// Whether the process has `signal` pending, as /proc tells it.
bool Pending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("ShdPnd:"))
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

TEST_F(DriverStopTest, StopSaysStoppedOnlyOnceTheBlockIsGone) {
  auto driver = StartDriver({"--no-profile", "--rate", "200"});
  // Held still, the driver takes the stop request only when it goes on; it dies first.
  kill(driver->pid(), SIGSTOP);
  auto stop = std::async(std::launch::async, [&] {
    return RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
  });
  for (const auto deadline = Clock::now() + std::chrono::seconds(5);
       !Pending(driver->pid(), SIGTERM) && Clock::now() < deadline;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const pid_t pid = driver->pid();
  driver->Stop(SIGKILL);
  const RunResult stopped = stop.get();
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err, "ozmira-driver: the driver (PID " + std::to_string(pid) +
                             ") ended without removing its block " + BlockName() +
                             "; removed it\n");
  EXPECT_FALSE(SharedMemoryExists(BlockName()));
}

}  // namespace
}  // namespace ozmira::test
