// The replay's loop on a clock the test sets: each frame reaches the block at its
// recorded time over the speed, to the microsecond, pass after pass with --loop, and a
// test's pause holds it; no real time passes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "shared/DriverNote.h"
#include "shared/SharedData.h"
#include "tools/driver/ControlChannel.h"
#include "tools/driver/DriverLoop.h"
#include "tools/driver/Replay.h"
#include "tools/driver/ReplayLoop.h"

namespace ozmira::driver {
namespace {

constexpr std::uint64_t kStart = 1'000'000;  // the clock's time when the replay begins

// Frame k holds k in the first handset's counter; with `ended`, each frame also holds
// the driver's note that a replay ended, as a recording of an ended replay would.
std::vector<std::uint8_t> Recording(const std::vector<std::uint64_t>& times, bool ended = false) {
  std::vector<std::uint8_t> bytes = recording::EncodeHeader(0);
  recording::FrameEncoder encoder;
  recording::Block block{};
  block[kDriverNoteOffset] = ended ? 1 : 0;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const auto counter = static_cast<std::int32_t>(k);
    std::memcpy(block.data() + offsetof(SharedData, XYCounter), &counter, sizeof counter);
    const auto& frame = encoder.Encode(times[k], block);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

// Time stands still but for the waits, each of which moves it on to its deadline: the
// loop runs as it would, instantly, and `Changes` tells when the block changed.
class SetClock final : public DriverClock {
 public:
  SetClock(const SharedData& block, std::uint64_t until) : block_(block), until_(until) {}
  // Called at each wait with the microseconds since the replay began.
  std::uint64_t Now() override { return now_; }
  bool WaitUntil(std::uint64_t deadline) override {
    const std::int32_t counter = block_.XYCounter[0];
    if (changes_.empty() || changes_.back().second != counter)
      changes_.emplace_back(now_ - kStart, counter);
    if (onWait) onWait(now_);
    now_ = std::max(now_, deadline);
    return now_ < until_;
  }
  // (microseconds since the replay began, the frame the block then held)
  const std::vector<std::pair<std::uint64_t, std::int32_t>>& Changes() const { return changes_; }
  std::function<void(std::uint64_t)> onWait;

 private:
  const SharedData& block_;
  std::uint64_t until_, now_ = kStart;
  std::vector<std::pair<std::uint64_t, std::int32_t>> changes_;
};

using Changes = std::vector<std::pair<std::uint64_t, std::int32_t>>;

// Five frames at uneven moments; with --loop a pass lasts one mean interval (15 ms)
// past the last frame.
const std::vector<std::uint64_t> kTimes = {0, 10'000, 25'000, 26'000, 60'000};

Changes Play(double speed, bool loop, std::uint64_t until,
             const std::function<void(const SharedData&, std::uint64_t)>& during = {},
             const std::string& control = "", bool ended = false) {
  SharedData block{};
  SetClock clock(block, kStart + until);
  if (during) clock.onWait = [&](std::uint64_t now) { during(block, now - kStart); };
  Replay replay(recording::RecordingReader::FromBytes(Recording(kTimes, ended)), speed, loop);
  replay.Start(block);
  DriverOptions options;
  ControlChannel channel(control);
  DriverLoop driverLoop(block, options, clock, channel);
  EXPECT_EQ(RunReplay(driverLoop, replay), 0);
  return clock.Changes();
}

TEST(DriverReplayTest, EachFrameComesAtItsRecordedTimeOverTheSpeed) {
  struct Row {
    const char* name;
    double speed;
    bool loop;
    std::uint64_t until;  // how long to watch
    Changes changes;
  };
  const Row rows[] = {
      {"as recorded",
       1,
       false,
       70'000,
       {{0, 0}, {10'000, 1}, {25'000, 2}, {26'000, 3}, {60'000, 4}}},
      {"twice as fast",
       2,
       false,
       40'000,
       {{0, 0}, {5'000, 1}, {12'500, 2}, {13'000, 3}, {30'000, 4}}},
      {"half as fast",
       0.5,
       false,
       130'000,
       {{0, 0}, {20'000, 1}, {50'000, 2}, {52'000, 3}, {120'000, 4}}},
      {"twice as fast, looped over the same frames",
       2,
       true,
       85'000,
       {{0, 0},
        {5'000, 1},
        {12'500, 2},
        {13'000, 3},
        {30'000, 4},
        {37'500, 0},
        {42'500, 1},
        {50'000, 2},
        {50'500, 3},
        {67'500, 4},
        {75'000, 0},
        {80'000, 1}}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Play(row.speed, row.loop, row.until), row.changes) << row.name;
}

TEST(DriverReplayTest, APauseHoldsTheFramesAndAStepMovesThemOn) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("ozreplay" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  const std::string control = folder + "/control";
  // One command at each of the first three waits, read at the wake that ends it: the
  // pause at 10 000 µs (frame 1 is due then); the step at the schedule's next update
  // half a period on, 33 333, moves the replay from 10 000 to 25 500 (frame 2); the
  // resume at the update after, 50 000: frame 3 comes 500 later, frame 4 34 500 later.
  int waits = 0;
  const Changes changes = Play(
      1, false, 100'000,
      [&](const SharedData&, std::uint64_t) {
        const char* commands[] = {"pause", "step 0.0155", "resume"};
        if (waits < 3) std::ofstream(control) << commands[waits] << "\n";
        ++waits;
      },
      control);
  const Changes expected = {{0, 0}, {10'000, 1}, {33'333, 2}, {50'500, 3}, {84'500, 4}};
  EXPECT_EQ(changes, expected);
  std::filesystem::remove_all(folder);
}

TEST(DriverReplayTest, TheBlockSaysTheReplayEndedOnceItsLastFrameIsIn) {
  // Recorded as ended, which is the recording driver's word, never replayed.
  for (const bool loop : {false, true}) {
    std::vector<std::pair<std::uint64_t, DriverNote>> notes;
    Play(
        1, loop, 100'000,
        [&](const SharedData& block, std::uint64_t since) {
          if (notes.empty() || notes.back().second != LoadDriverNote(block))
            notes.emplace_back(since, LoadDriverNote(block));
        },
        "", true);
    const std::vector<std::pair<std::uint64_t, DriverNote>> expected =
        loop ? decltype(notes){{0, DriverNote::none}}
             : decltype(notes){{0, DriverNote::none}, {60'000, DriverNote::replayEnded}};
    EXPECT_EQ(notes, expected) << loop;
  }
}

}  // namespace
}  // namespace ozmira::driver
