#include "tools/cli/UpdateFollower.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "OzmiraDev.h"
#include "tools/cli/BlockProbe.h"
#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {

// How often the block's name is looked at for an end or a new driver.
constexpr std::uint64_t kBlockCheck = 100'000;

const std::chrono::steady_clock::time_point kEpoch = std::chrono::steady_clock::now();

CounterReading ReadCounters() {
  return {OZ_GetXYCounter(0), OZ_GetXYCounter(1), OZ_GetXYCounter(2), OZ_GetXYCounter(3)};
}

}  // namespace

std::uint64_t MonotonicMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - kEpoch)
                                        .count());
}

UpdateFollower::UpdateFollower() : counters_(ReadCounters()), lastUpdate_(MonotonicMicros()) {
  watch_.Update();
}

std::uint64_t UpdateFollower::PollMicros() const {
  // A quarter of the update period, so that an update is seen soon after it is made
  // and never run together with the next; a millisecond until the period is known.
  if (meanPeriod_ <= 0) return 1000;
  return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(meanPeriod_ / 4), 200, 1000);
}

UpdateFollower::Event UpdateFollower::Next(std::uint64_t deadline,
                                           const volatile std::sig_atomic_t& interrupted) {
  for (;;) {
    const std::uint64_t now = MonotonicMicros();
    if (interrupted || now >= deadline) return {Kind::Deadline, now};

    if (now - lastBlockCheck_ >= kBlockCheck) {
      lastBlockCheck_ = now;
      if (ReconnectIfReplaced()) {
        counters_ = ReadCounters();
        watch_.Restart();
        watch_.Update();
        stopped_ = ended_ = false;
        meanPeriod_ = 0;
        lastUpdate_ = now;
        return {Kind::Restarted, now};
      }
      if (!ended_ && !ProbeBlock().exists) {
        ended_ = true;
        return {Kind::Ended, now};
      }
    }

    const CounterReading counters = ReadCounters();
    const Liveness liveness = watch_.Update();
    if (counters != counters_) {
      // Each counter moves on by one per update; the largest step tells how many
      // updates there were since the last one seen. A counter that went back has
      // wrapped round, and its step is unknown: it counts as one.
      int updates = 1;
      for (std::size_t u = 0; u < counters.size(); ++u)
        if (counters[u] > counters_[u]) updates = std::max(updates, counters[u] - counters_[u]);
      counters_ = counters;
      const double interval = static_cast<double>(now - lastUpdate_) / updates;
      meanPeriod_ = meanPeriod_ <= 0 ? interval : 0.9 * meanPeriod_ + 0.1 * interval;
      lastUpdate_ = now;
      if (stopped_) {
        stopped_ = false;
        return {Kind::Resumed, now};
      }
      return {Kind::Update, now, updates - 1};
    }
    if (!stopped_ && !ended_ && liveness == Liveness::Stopped) {
      stopped_ = true;
      return {Kind::Stopped, now};
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(PollMicros(), deadline - now)));
  }
}

}  // namespace ozmira::cli
