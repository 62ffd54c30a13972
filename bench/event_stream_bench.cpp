// How the event model follows the driver: wake-ups per driver update and the latency
// from the counter's change to the update being seen, for ozmira::UpdateWatch (what
// EventStream and the tools sleep on) against two readers measured in the same run:
//   - the floor, a reader told each update's moment in advance, that wakes exactly once
//     per update at that moment (its latency is the system's wake-up delay alone);
//   - a fixed poller that looks every quarter period, 0.2 to 1 ms apart, as the tool's
//     own follower did.
// Ten repetitions of each; the watch's goals are judged on the worst of them.
// The driver is a thread of this program that moves the four counters of the
// benchmarks' block on at a fixed rate, on absolute deadlines.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ozmira/ozmira.hpp>
#include <thread>
#include <vector>

#include "bench/support/BenchBlock.h"
#include "bench/support/RatioTable.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kRun{2};

// Moves the counters on `rate` times a second until stopped; notes each update's moment,
// by counter value, just before it is stored.
class DriverThread {
 public:
  explicit DriverThread(int rate) : period_(std::chrono::nanoseconds(1'000'000'000 / rate)) {
    start_ = Clock::now() + std::chrono::milliseconds(20);
    thread_ = std::thread([this] { Run(); });
  }
  ~DriverThread() {
    stop_ = true;
    thread_.join();
  }
  Clock::time_point Due(long update) const { return start_ + update * period_; }
  Clock::time_point StoredAt(int counter) const {
    return Clock::time_point(Clock::duration(moments_[counter % kMoments].load()));
  }
  Clock::duration period() const { return period_; }

 private:
  static constexpr int kMoments = 4096;
  void Run() {
    ozmira::SharedData& block = *ozbench::TheBlock().view();
    for (long update = 1; !stop_; ++update) {
      ozmira::detail::SleepUntil(Due(update));
      const int counter = static_cast<int>(update % 1000);
      moments_[counter % kMoments] = Clock::now().time_since_epoch().count();
      for (int u = 0; u < 4; ++u) std::atomic_ref<std::int32_t>(block.XYCounter[u]).store(counter);
    }
  }
  Clock::duration period_;
  Clock::time_point start_;
  std::array<std::atomic<Clock::rep>, kMoments> moments_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The value below which `share` of the values lie.
double Percentile(std::vector<double> values, double share) {  // a copy, reordered
  if (values.empty()) return 0;
  const auto at = values.begin() +
                  static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

void Report(benchmark::State& state, double wakeups, double updates,
            const std::vector<double>& latency) {
  state.counters["wakeups_per_update"] = wakeups / std::max(updates, 1.0);
  state.counters["latency_us"] = Percentile(latency, 0.5);
  state.counters["latency_p99_us"] = Percentile(latency, 0.99);
}

void UpdateWatch(benchmark::State& state, int rate) {
  ozbench::TheBlock();
  ozmira::Device device = ozmira::Device::connect().value();
  for (auto _ : state) {
    DriverThread driver(rate);
    ozmira::UpdateWatch watch(device);
    std::vector<double> latency;
    const auto end = Clock::now() + kRun;
    // The first second teaches the watch the period and the phase; then it is measured.
    const auto measured = Clock::now() + std::chrono::seconds(1);
    ozmira::WatchCounts from{};
    while (const auto update = watch.next(end)) {
      if (update->time < measured) {
        from = watch.counts();
        continue;
      }
      const int counter = device.counter(0);
      latency.push_back(
          std::chrono::duration<double, std::micro>(update->time - driver.StoredAt(counter))
              .count());
    }
    Report(state, static_cast<double>(watch.counts().wakeups - from.wakeups),
           static_cast<double>(watch.counts().updates - from.updates), latency);
  }
}

// Told the moment of every update: one wake-up each, at the moment itself.
void ToldInAdvance(benchmark::State& state, int rate) {
  ozbench::TheBlock();
  for (auto _ : state) {
    DriverThread driver(rate);
    std::vector<double> latency;
    double wakeups = 0;
    const auto end = Clock::now() + kRun;
    int last = OZ_GetXYCounter(0);
    for (long update = 1; driver.Due(update) < end; ++update) {
      const auto due = driver.Due(update);
      // At the moment, then at once again until the store is there.
      for (ozmira::detail::SleepUntil(due), ++wakeups; OZ_GetXYCounter(0) == last;) {
      }
      last = OZ_GetXYCounter(0);
      latency.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - driver.StoredAt(last)).count());
    }
    Report(state, wakeups, static_cast<double>(latency.size()), latency);
  }
}

// Looks every quarter period, 0.2 to 1 ms apart.
void QuarterPeriodPoller(benchmark::State& state, int rate) {
  ozbench::TheBlock();
  for (auto _ : state) {
    DriverThread driver(rate);
    const auto poll = std::clamp<Clock::duration>(
        driver.period() / 4, std::chrono::microseconds(200), std::chrono::microseconds(1000));
    std::vector<double> latency;
    double wakeups = 0;
    const auto end = Clock::now() + kRun;
    int last = OZ_GetXYCounter(0);
    for (auto at = Clock::now(); at < end; at += poll) {
      ozmira::detail::SleepUntil(at);
      ++wakeups;
      const int now = OZ_GetXYCounter(0);
      if (now == last) continue;
      last = now;
      latency.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - driver.StoredAt(now)).count());
    }
    Report(state, wakeups, static_cast<double>(latency.size()), latency);
  }
}

// One benchmark per reader and rate, so that each has a name of its own in the table;
// ten repetitions each, the worst of which is held to the goals below.
#define OZ_AT(reader, rate)                                                    \
  void BM_##reader##At##rate(benchmark::State& state) { reader(state, rate); } \
  BENCHMARK(BM_##reader##At##rate)                                             \
      ->Iterations(1)                                                          \
      ->Repetitions(10)                                                        \
      ->Apply(ozbench::WorstOfRepetitions)                                     \
      ->Unit(benchmark::kMillisecond)
OZ_AT(UpdateWatch, 60);
OZ_AT(UpdateWatch, 250);
OZ_AT(ToldInAdvance, 60);
OZ_AT(ToldInAdvance, 250);
OZ_AT(QuarterPeriodPoller, 60);
OZ_AT(QuarterPeriodPoller, 250);

const ozbench::RatioRows kRows = {
    {"BM_UpdateWatchAt60", "BM_ToldInAdvanceAt60", 2.0, "wakeups_per_update"},
    {"BM_UpdateWatchAt250", "BM_ToldInAdvanceAt250", 2.0, "wakeups_per_update"},
    {"BM_QuarterPeriodPollerAt60", "BM_ToldInAdvanceAt60", 0, "wakeups_per_update"},
    {"BM_QuarterPeriodPollerAt250", "BM_ToldInAdvanceAt250", 0, "wakeups_per_update"},
    {"BM_UpdateWatchAt60", "BM_ToldInAdvanceAt60", 0, "latency_us"},
    {"BM_UpdateWatchAt250", "BM_ToldInAdvanceAt250", 0, "latency_us"},
    {"BM_QuarterPeriodPollerAt60", "BM_ToldInAdvanceAt60", 0, "latency_us"},
    {"BM_UpdateWatchAt60", "BM_ToldInAdvanceAt60", 0, "latency_p99_us"},
    {"BM_UpdateWatchAt250", "BM_ToldInAdvanceAt250", 0, "latency_p99_us"},
};

// The watch sees an update within a millisecond (99 in 100 within two) with about one
// wake-up each, in every repetition.
const ozbench::LimitRows kLimits = {
    {"BM_UpdateWatchAt60", "latency_us", 1000},
    {"BM_UpdateWatchAt60", "latency_p99_us", 2000},
    {"BM_UpdateWatchAt60", "wakeups_per_update", 1.2},
    {"BM_UpdateWatchAt250", "latency_us", 1000},
    {"BM_UpdateWatchAt250", "latency_p99_us", 2000},
    {"BM_UpdateWatchAt250", "wakeups_per_update", 1.2},
    // The floor's worst beside them, with no limit: what the machine's own wake-ups gave.
    {"BM_ToldInAdvanceAt60", "latency_p99_us", 0},
    {"BM_ToldInAdvanceAt250", "latency_p99_us", 0},
    {"BM_QuarterPeriodPollerAt60", "latency_p99_us", 0},
    {"BM_QuarterPeriodPollerAt250", "latency_p99_us", 0},
};

}  // namespace
