// ozmira::UpdateWatch: the driver's updates as they come, and whether the driver is
// still there. The driver moves every handset's counter on by one at each update; a
// change of any counter is one update, a counter that moved on by more than one tells
// of updates that came and went unseen. Counters that stand still for the liveness
// window belong to no live driver; a block that is gone tells of a driver that ended,
// another block under the name of a new driver, which the watch then follows.
//
// The watch sleeps in step with the driver: it learns the update period and the moment
// of each update, and wakes once shortly after the next one is due, so that it sees an
// update within about half a millisecond with one wake-up, two when the update comes
// late. It sleeps until absolute moments of the steady clock (clock_nanosleep with
// TIMER_ABSTIME on Linux, a waitable timer on Windows). While the driver is still or
// gone it looks less often, at most every 50 ms.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>

#include "detail/sleep_until.hpp"
#include "device.hpp"

namespace ozmira {

// Three updates of the slowest driver rate: counters that stay still this long belong
// to no live driver.
inline constexpr std::chrono::milliseconds kLivenessWindow{3000};

enum class UpdateKind {
  update,     // the driver updated the block
  stopped,    // the counters stood still for the liveness window; the block is there
  resumed,    // after stopped: an update again, on the same block
  ended,      // the block is gone: the driver ended
  restarted,  // a new driver's block, to which the device is now connected
};

struct Update {
  UpdateKind kind;
  std::chrono::steady_clock::time_point time;  // when it was seen
  int missed = 0;  // for an update: updates that came and went before this one
};

// What the watch did, for those who measure it.
struct WatchCounts {
  std::uint64_t wakeups = 0;  // sleeps that ended
  std::uint64_t updates = 0;  // updates seen, missed ones included
};

class UpdateWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // The counters as they stand now are the starting point. The device must outlive the
  // watch and stay where it is.
  explicit UpdateWatch(Device& device, std::chrono::milliseconds liveness = kLivenessWindow)
      : device_(&device), liveness_(liveness), counters_(device.counters()) {
    lastUpdate_ = lastPoll_ = lastBlockCheck_ = Clock::now();
  }

  // The next update or change of the driver, waiting at most until `deadline`. Nothing
  // at the deadline, or earlier when a signal handler ran (POSIX), so that the caller
  // can look at what it set.
  std::optional<Update> next(Clock::time_point deadline) {
    for (;;) {
      if (std::optional<Update> seen = poll(Clock::now())) return seen;
      if (stop_ && *stop_) return std::nullopt;
      const Clock::time_point wake = std::min(deadline, next_wake(Clock::now()));
      if (Clock::now() >= deadline) return std::nullopt;
      const bool slept = detail::SleepUntil(wake);
      ++counts_.wakeups;
      if (!slept) return std::nullopt;
    }
  }

  // From now on next() returns nothing as soon as `flag` is set: it is looked at before
  // every sleep, so a signal handler that sets it ends the wait even when the signal
  // comes just before a sleep begins (it cuts a sleep that has begun short).
  void stop_when(const volatile std::sig_atomic_t& flag) { stop_ = &flag; }

  Device& device() const { return *device_; }
  const WatchCounts& counts() const { return counts_; }
  // The driver's update period as learnt so far; zero until two updates were seen.
  Clock::duration period() const { return period_; }
  bool stopped() const { return stopped_; }
  bool ended() const { return ended_; }

 private:
  static constexpr std::chrono::milliseconds kBlockCheck{100};
  static constexpr std::chrono::milliseconds kIdlePoll{50};
  static constexpr std::chrono::milliseconds kUnknownPoll{1};
  // Updates seen every millisecond before the period is trusted: a driver's first
  // updates may come late, as it starts.
  static constexpr long long kLearning = 8;

  std::optional<Update> poll(Clock::time_point now) {
    if (now - lastBlockCheck_ >= kBlockCheck) {
      lastBlockCheck_ = now;
      const Device::BlockChange change = device_->look();
      if (change == Device::BlockChange::replaced && device_->follow()) {
        counters_ = device_->counters();
        restart(now);
        return Update{UpdateKind::restarted, now};
      }
      if (change == Device::BlockChange::gone && !ended_) {
        ended_ = true;
        return Update{UpdateKind::ended, now};
      }
    }
    const std::array<int, kHandsetCount> counters = stable_counters();
    if (counters != counters_) {
      // Each counter that moved on tells how many updates there were since the last one
      // seen; the smallest step is taken, so that a reading made while the driver was
      // between two counters of one update does not count as a missed update. A counter
      // that went back has wrapped round, and its step is unknown: it counts as one.
      int updates = 0;
      for (std::size_t u = 0; u < counters.size(); ++u)
        if (counters[u] > counters_[u] && (updates == 0 || counters[u] - counters_[u] < updates))
          updates = counters[u] - counters_[u];
      updates = std::max(updates, 1);
      counters_ = counters;
      counts_.updates += static_cast<std::uint64_t>(updates);
      learn(now, updates);
      lastUpdate_ = lastPoll_ = now;
      if (stopped_) {
        stopped_ = false;
        return Update{UpdateKind::resumed, now};
      }
      return Update{UpdateKind::update, now, updates - 1};
    }
    lastPoll_ = now;
    if (!stopped_ && !ended_ && now - lastUpdate_ >= liveness_) {
      stopped_ = true;
      return Update{UpdateKind::stopped, now};
    }
    return std::nullopt;
  }

  // The four counters, read again until two readings agree (the driver may be writing
  // them at that moment).
  std::array<int, kHandsetCount> stable_counters() const {
    std::array<int, kHandsetCount> counters = device_->counters();
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::array<int, kHandsetCount> again = device_->counters();
      if (again == counters) break;
      counters = again;
    }
    return counters;
  }

  void restart(Clock::time_point now) {
    stopped_ = ended_ = false;
    period_ = Clock::duration::zero();
    anchored_ = false;
    lastUpdate_ = lastPoll_ = now;
  }

  // How long after an update is due the watch looks: late enough that the update is
  // there, early enough that it is seen soon.
  Clock::duration lag() const {
    return std::clamp<Clock::duration>(period_ / 4, std::chrono::microseconds(100),
                                       std::chrono::microseconds(500));
  }

  // Learns the period over a long baseline: from a reference update to the latest one
  // whose moment is known closely (a look shortly before found it not there yet), over
  // the updates between, so that the error of each sighting is divided by their number
  // and the delay of the sightings in between never enters. Looks every millisecond until
  // kLearning updates are known so; then schedules. An update seen on the first look
  // after it was due may have come any time before: the next is expected a little
  // earlier each time, until one is not there yet when looked for; the looks after
  // bracket it, and that is the moment to go on from.
  void learn(Clock::time_point seen, int updates) {
    const bool scheduled = period_ != Clock::duration::zero();
    // Looked for and not found shortly before: it came after that look.
    const Clock::duration window = seen - lastPoll_;
    const bool bracketed = scheduled ? misses_ > 0 : window <= 2 * kUnknownPoll;
    // A driver that paused (held up, or its device stopped) starts a new baseline.
    const bool paused = scheduled && seen - lastUpdate_ > 3 * period_;
    // Updates that keep coming well after they were due tell of another rate.
    lateRun_ = scheduled && misses_ > 2 ? lateRun_ + 1 : 0;
    sinceAnchor_ += updates;
    if (!anchored_ || paused || lateRun_ >= 3) {
      anchored_ = bracketed;
      anchor_ = lastPoll_ + window / 2;
      sinceAnchor_ = 0;
      lateRun_ = 0;
    } else if (bracketed && sinceAnchor_ >= kLearning) {
      period_ = (lastPoll_ + window / 2 - anchor_) / sinceAnchor_;
    }
    misses_ = 0;
    if (period_ == Clock::duration::zero()) return;
    if (bracketed || !scheduled) {
      expected_ = lastPoll_ + period_;
    } else {
      const Clock::duration creep = lag() / 8 + 2 * lag() / std::max<long long>(sinceAnchor_, 1);
      expected_ += period_ - creep;
    }
    if (expected_ + lag() <= seen) expected_ = seen + period_ - lag();
  }

  Clock::time_point next_wake(Clock::time_point now) {
    const Clock::duration idle = now - lastUpdate_;
    if (period_ == Clock::duration::zero() || stopped_ || ended_ ||
        idle > std::max<Clock::duration>(4 * period_, std::chrono::milliseconds(20))) {
      // Not known yet, or nothing comes: look every millisecond at first, then less
      // often the longer it stays still.
      const Clock::duration wait = std::clamp<Clock::duration>(idle / 8, kUnknownPoll, kIdlePoll);
      return now + (period_ == Clock::duration::zero() && idle < kIdlePoll ? kUnknownPoll : wait);
    }
    const Clock::time_point due = expected_ + lag();
    if (due > now) return due;
    // Not there yet when looked for: look again shortly, and the later it is, the less
    // often (a driver held up for a while costs a few looks, not one per lag).
    ++misses_;
    return now + std::min<Clock::duration>(lag() * (1 << std::min(misses_ / 2, 4)), period_ / 4);
  }

  Device* device_;
  const volatile std::sig_atomic_t* stop_ = nullptr;
  std::chrono::milliseconds liveness_;
  std::array<int, kHandsetCount> counters_;
  Clock::time_point lastUpdate_, lastPoll_, lastBlockCheck_;
  Clock::time_point expected_{}, anchor_{};
  Clock::duration period_{};
  long long sinceAnchor_ = 0;  // updates since the anchor
  bool anchored_ = false;
  int misses_ = 0;   // looks that found no update since the last one
  int lateRun_ = 0;  // updates in a row that came well after they were due
  bool stopped_ = false, ended_ = false;
  WatchCounts counts_;
};

}  // namespace ozmira
