// Follows the driver's updates as they come, through the handsets' counters, which the
// driver moves on at every update: a change of any counter is one update, a counter
// that moved on by more than one tells of updates that came and went unseen. Counters
// that stand still tell of a driver that stopped; a block that is gone or replaced, of
// one that ended or was started again.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>

namespace ozmira::cli {

// Microseconds of the monotonic clock since the process started following.
std::uint64_t MonotonicMicros();

class UpdateFollower {
 public:
  enum class Kind {
    Update,     // the driver updated the block
    Stopped,    // no update for a while
    Ended,      // after Stopped: the block is gone, the driver ended
    Resumed,    // after Stopped: an update again, on the same block
    Restarted,  // after Stopped: a new driver's block, to which the library is now
                // connected and which holds its first update
    Deadline,   // nothing happened before the deadline, or an interrupt
  };
  struct Event {
    Kind kind;
    std::uint64_t micros;  // when it was seen, MonotonicMicros()
    int missed = 0;        // for Update: updates that came and went before this one
  };

  // After ConnectToDriver; the counters as they stand now are the starting point.
  UpdateFollower();
  ~UpdateFollower();
  UpdateFollower(const UpdateFollower&) = delete;
  UpdateFollower& operator=(const UpdateFollower&) = delete;

  // Waits for the next event, at most until `deadline` (MonotonicMicros) or until
  // `interrupted` is set. After Ended, waits for a new driver's block.
  Event Next(std::uint64_t deadline, const volatile std::sig_atomic_t& interrupted);

 private:
  std::array<int, 4> ReadCounters() const;
  bool Attach();  // remembers which block the library is connected to
  bool BlockReplaced() const;
  std::uint64_t PollMicros() const;

  std::array<int, 4> counters_{};
  std::uint64_t lastUpdate_ = 0;
  double meanPeriod_ = 0;  // microseconds between updates, once two have been seen
  bool stopped_ = false, ended_ = false;
  int fd_ = -1;  // the block the library is connected to
  unsigned long inode_ = 0;
};

}  // namespace ozmira::cli
