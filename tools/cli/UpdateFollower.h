// Follows the driver's updates as they come, through the handsets' counters, which the
// driver moves on at every update: a change of any counter is one update, a counter
// that moved on by more than one tells of updates that came and went unseen. Whether
// the driver stopped is the liveness watch's answer, as in `monitor` and `status`; a
// block that is gone or replaced tells of a driver that ended or was started again.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>

#include "tools/cli/Liveness.h"

namespace ozmira::cli {

// Microseconds of the monotonic clock since the process started following.
std::uint64_t MonotonicMicros();

class UpdateFollower {
 public:
  enum class Kind {
    Update,     // the driver updated the block
    Stopped,    // the counters stood still for the liveness window; the block is there
    Resumed,    // after Stopped: an update again, on the same block
    Ended,      // the block is gone: the driver ended
    Restarted,  // a new driver's block, to which the library is now connected
    Deadline,   // nothing happened before the deadline, or an interrupt
  };
  struct Event {
    Kind kind;
    std::uint64_t micros;  // when it was seen, MonotonicMicros()
    int missed = 0;        // for Update: updates that came and went before this one
  };

  // After ConnectToDriver; the counters as they stand now are the starting point.
  UpdateFollower();

  // Waits for the next event, at most until `deadline` (MonotonicMicros) or until
  // `interrupted` is set.
  Event Next(std::uint64_t deadline, const volatile std::sig_atomic_t& interrupted);

 private:
  std::uint64_t PollMicros() const;

  CounterReading counters_{};
  LivenessWatch watch_;
  std::uint64_t lastUpdate_ = 0, lastBlockCheck_ = 0;
  double meanPeriod_ = 0;  // microseconds between updates, once two have been seen
  bool stopped_ = false, ended_ = false;
};

}  // namespace ozmira::cli
