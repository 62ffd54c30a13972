// ozmira::UpdateWatch on a virtual clock: a driver of a given rate moves the counters of
// a real block at its own moments (on time, with jitter, paused for a while, or late for
// a run of updates), and each of the watch's sleeps moves the clock on at once. Each row
// says what the driver did and what the watch must have done after it settled: its
// wake-ups per update and its latency from an update's store to its sighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ozmira/update_watch.hpp>
#include <random>
#include <vector>

#include "tests/support/BlockFixture.h"

namespace ozmira::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Clock = UpdateWatch::Clock;

struct DriverPlan {
  double rate = 60;           // updates a second
  microseconds jitter{0};     // each update late by a draw of up to this
  milliseconds pauseAt{0};    // the driver stands still from here ...
  milliseconds pauseFor{0};   // ... this long, then goes on with its schedule
  milliseconds lateFrom{0};   // the updates due from here ...
  milliseconds lateUntil{0};  // ... to here come this much late
  microseconds late{0};
};

struct Row {
  const char* name;
  DriverPlan driver;
  milliseconds settle;  // measured from here to the end of the run
  double wakeupsPerUpdate;
  microseconds medianLatency, p99Latency;
};

constexpr milliseconds kRun{4000};

// The first row is the fault of a watch that took its phase from late updates: every
// update after them is seen on the watch's first look, most of a period after it came.
const Row kRows[] = {
    {"late start, then on time at 60 Hz",
     {60, {}, {}, {}, {}, milliseconds(400), microseconds(13000)},
     milliseconds(1000),
     1.2,
     microseconds(1000),
     microseconds(2000)},
    {"late start, then on time at 250 Hz",
     {250, {}, {}, {}, {}, milliseconds(200), microseconds(3000)},
     milliseconds(1000),
     1.2,
     microseconds(1000),
     microseconds(2000)},
    {"on time at 60 Hz", {60}, milliseconds(1000), 1.2, microseconds(1000), microseconds(2000)},
    {"on time at 250 Hz", {250}, milliseconds(1000), 1.2, microseconds(1000), microseconds(2000)},
    {"jitter of 300 us at 60 Hz",
     {60, microseconds(300)},
     milliseconds(1000),
     1.2,
     microseconds(1000),
     microseconds(2000)},
    {"jitter of 2 ms at 60 Hz",
     {60, microseconds(2000)},
     milliseconds(1000),
     2.0,
     microseconds(1000),
     microseconds(2500)},
    {"jitter of 1 ms at 250 Hz",
     {250, microseconds(1000)},
     milliseconds(1000),
     2.0,
     microseconds(1000),
     microseconds(2000)},
    {"paused half a second at 60 Hz",
     {60, {}, milliseconds(1500), milliseconds(500)},
     milliseconds(2200),
     1.2,
     microseconds(1000),
     microseconds(2000)},
    {"a run of updates 5 ms late at 60 Hz",
     {60, {}, {}, {}, milliseconds(1200), milliseconds(2200), microseconds(5000)},
     milliseconds(2500),
     1.2,
     microseconds(1000),
     microseconds(2000)},
};

// The driver and the clock: a sleep moves the clock to its end and stores every update
// due by then into the block, each with its moment.
class VirtualDriver {
 public:
  VirtualDriver(const DriverPlan& plan, SharedData& block, Clock::time_point start)
      : plan_(plan), block_(block), start_(start), now_(start) {
    std::mt19937 draws(7);
    std::uniform_int_distribution<long long> jitter(0, plan.jitter.count());
    const auto period = std::chrono::duration<double>(1.0 / plan.rate);
    for (int k = 1;; ++k) {
      const auto due = std::chrono::duration_cast<Clock::duration>(k * period);
      if (due >= kRun) break;
      if (due >= plan.pauseAt && due < plan.pauseAt + plan.pauseFor) continue;
      Clock::duration at = due + microseconds(jitter(draws));
      if (due >= plan.lateFrom && due < plan.lateUntil) at += plan.late;
      moments_.push_back(start + at);
    }
  }

  WatchTime time() {
    return {[this] { return now_; },
            [this](Clock::time_point until) {
              now_ = std::max(now_, until);
              while (next_ < moments_.size() && moments_[next_] <= now_) {
                ++next_;
                for (std::int32_t& counter : block_.XYCounter) ++counter;
              }
              return true;
            }};
  }

  Clock::time_point now() const { return now_; }
  // When the latest update stored came.
  Clock::time_point latest() const { return moments_[next_ - 1]; }

 private:
  DriverPlan plan_;
  SharedData& block_;
  Clock::time_point start_, now_;
  std::vector<Clock::time_point> moments_;
  std::size_t next_ = 0;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

class UpdateWatchTest : public BlockTest {};

TEST_F(UpdateWatchTest, WakesOnceShortlyAfterEachUpdateWhateverTheDriverDid) {
  SharedData& block = *MakeBlock().data();
  Device device = Device::connect().value();
  for (const Row& row : kRows) {
    const Clock::time_point start = Clock::now();
    VirtualDriver driver(row.driver, block, start);
    UpdateWatch watch(device, kLivenessWindow, driver.time());
    std::vector<double> latency;
    WatchCounts from{};
    while (const std::optional<Update> update = watch.next(start + kRun)) {
      if (update->time < start + row.settle) {
        from = watch.counts();
        continue;
      }
      if (update->kind == UpdateKind::update)
        latency.push_back(
            std::chrono::duration<double, std::micro>(update->time - driver.latest()).count());
    }
    const double updates = static_cast<double>(watch.counts().updates - from.updates);
    const double wakeups = static_cast<double>(watch.counts().wakeups - from.wakeups) / updates;
    const double median = Percentile(latency, 0.5), p99 = Percentile(latency, 0.99);
    std::printf(
        "%-40s wake-ups/update %.2f (<= %.2f)  latency median %.0f us (<= %lld), "
        "p99 %.0f us (<= %lld)\n",
        row.name, wakeups, row.wakeupsPerUpdate, median,
        static_cast<long long>(row.medianLatency.count()), p99,
        static_cast<long long>(row.p99Latency.count()));
    EXPECT_GT(latency.size(), 0u) << row.name;
    EXPECT_LE(wakeups, row.wakeupsPerUpdate) << row.name;
    EXPECT_LE(median, static_cast<double>(row.medianLatency.count())) << row.name;
    EXPECT_LE(p99, static_cast<double>(row.p99Latency.count())) << row.name;
  }
}

}  // namespace
}  // namespace ozmira::test
