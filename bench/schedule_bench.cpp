// The driver's schedule and the replay's timing, with the driver's own pieces on the
// machine's clock: `--rate 60` over a minute against its ideal period (a floor that does
// no work and takes exactly 1/60 s an update, timed by hand), and a replay of a
// recording whose intervals wander as a real session's do, against the recorded
// intervals. median_error_us is the median of |replayed - recorded| over the intervals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/support/RatioTable.h"
#include "tools/recording/Recording.h"
#include "tools/driver/Clock.h"
#include "tools/driver/Replay.h"

namespace {

using namespace ozmira;

constexpr double kRate = 60;
constexpr int kMinute = 60 * 60;

void DriverSchedule(benchmark::State& state) {
  for (auto _ : state) {
    const std::uint64_t start = driver::NowMicros();
    const driver::Schedule schedule(start, kRate);
    std::uint64_t step = 0;
    for (int update = 0; update < kMinute; ++update) {
      step = schedule.NextAfter(driver::NowMicros());
      driver::SleepUntilMicros(schedule.DueAt(step));
    }
    const double seconds = static_cast<double>(driver::NowMicros() - start) / 1e6;
    state.SetIterationTime(seconds / kMinute);
    state.counters["rate_Hz"] = kMinute / seconds;
  }
}
BENCHMARK(DriverSchedule)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

void IdealPeriod(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(1 / kRate);
}
BENCHMARK(IdealPeriod)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// Ten seconds of updates, 16667 microseconds apart give or take three milliseconds.
struct Session {
  std::vector<std::uint8_t> file = recording::EncodeHeader(0);
  std::vector<std::uint64_t> times;
  Session() {
    std::mt19937 random(3);
    recording::FrameEncoder encoder;
    recording::Block block{};
    std::uint64_t micros = 0;
    for (int i = 0; i < 600; ++i) {
      block[1252] = static_cast<std::uint8_t>(i);  // every frame changes something
      times.push_back(micros);
      const auto& frame = encoder.Encode(micros, block);
      file.insert(file.end(), frame.begin(), frame.end());
      micros += 16667 - 3000 + random() % 6000;
    }
  }
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

void ReplayedIntervals(benchmark::State& state) {
  static const Session session;
  for (auto _ : state) {
    driver::Replay replay(recording::RecordingReader::FromBytes(session.file), 1, false);
    SharedData block{};
    std::vector<std::uint64_t> written = {driver::NowMicros()};
    const std::uint64_t start = written.front();
    replay.Start(block);
    for (auto due = replay.Play(block, 0); due;) {
      driver::SleepUntilMicros(start + *due);
      const std::uint64_t now = driver::NowMicros();
      due = replay.Play(block, now - start);
      written.push_back(now);
    }
    std::vector<double> errors;
    for (std::size_t i = 1; i < written.size(); ++i)
      errors.push_back(std::abs(static_cast<double>(written[i] - written[i - 1]) -
                                static_cast<double>(session.times[i] - session.times[i - 1])));
    const double seconds = static_cast<double>(written.back() - written.front()) / 1e6;
    state.SetIterationTime(seconds / static_cast<double>(written.size() - 1));
    state.counters["median_error_us"] = Median(errors);
  }
}
BENCHMARK(ReplayedIntervals)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

void RecordedIntervals(benchmark::State& state) {
  static const Session session;
  for (auto _ : state)
    state.SetIterationTime(static_cast<double>(session.times.back() - session.times.front()) / 1e6 /
                           static_cast<double>(session.times.size() - 1));
}
BENCHMARK(RecordedIntervals)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

const ozbench::RatioRows rows{{"DriverSchedule", "IdealPeriod", 1.005},
                              {"ReplayedIntervals", "RecordedIntervals", 1.005}};

}  // namespace
