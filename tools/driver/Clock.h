// The driver's clock: microseconds of a monotonic clock, and sleeping until a moment of
// it. Updates are due at absolute moments, so that a late wake-up shifts one update, not
// every update after it.
#pragma once

#include <cstdint>

namespace ozmira::driver {

// Microseconds since some fixed moment; never goes back.
std::uint64_t NowMicros();

// Returns at `deadline` of NowMicros() or soon after (at once when it has passed). A
// signal may end the sleep early; the caller's loop sees its flag and the next deadline.
void SleepUntilMicros(std::uint64_t deadline);

// The moments of a schedule of `rate` updates per second from `start`: update `k` is due
// at start + k / rate seconds, rounded to the microsecond, so that over a minute the rate
// is exact, whatever one period rounds to.
class Schedule {
 public:
  Schedule(std::uint64_t start, double rate) : start_(start), rate_(rate) {}
  std::uint64_t DueAt(std::uint64_t step) const {
    return start_ + static_cast<std::uint64_t>(static_cast<double>(step) * 1e6 / rate_ + 0.5);
  }
  // The step to make after an update made at `now`: the first due half a period or more
  // later. A driver held up skips the updates it missed rather than making them all at
  // once, and never makes one hard on the heels of another (which a reader that looks a
  // few times a period would miss).
  std::uint64_t NextAfter(std::uint64_t now) const {
    const double since = static_cast<double>(now < start_ ? 0 : now - start_) + 5e5 / rate_;
    auto step = static_cast<std::uint64_t>(since * rate_ / 1e6);
    while (static_cast<double>(DueAt(step) - start_) < since) ++step;
    return step;
  }

 private:
  std::uint64_t start_;
  double rate_;
};

// What the driver's loops read the time from and wait on: the system's monotonic clock
// (SystemClock), or one a test sets, which makes a run of the loop exact and instant.
class DriverClock {
 public:
  virtual ~DriverClock() = default;
  virtual std::uint64_t Now() = 0;
  // Waits until `deadline` of Now() (at once when it has passed); false once the driver
  // is asked to stop, which ends the wait within a few milliseconds.
  virtual bool WaitUntil(std::uint64_t deadline) = 0;
};

// NowMicros() and SleepUntilMicros(), the sleep cut into slices that look at the stop
// request between them: a stop asked just before a long sleep still ends it soon.
class SystemClock final : public DriverClock {
 public:
  std::uint64_t Now() override;
  bool WaitUntil(std::uint64_t deadline) override;
};

}  // namespace ozmira::driver
