// The driver's schedule: update k due at exactly k / rate seconds, whatever a period
// rounds to, and after a late wake-up the next update neither piles up with the missed
// ones nor comes hard on the heels of the one just made.
#include <gtest/gtest.h>

#include "tools/driver/Clock.h"

namespace ozmira::driver {
namespace {

TEST(DriverScheduleTest, AMinuteOfUpdatesTakesAMinuteAtAnyRate) {
  for (const double rate : {60.0, 7.0, 144.0, 1000.0}) {
    const Schedule schedule(1'000'000, rate);
    const auto minute = static_cast<std::uint64_t>(60 * rate);
    EXPECT_EQ(schedule.DueAt(minute) - schedule.DueAt(0), 60'000'000u) << rate;
    // Each period within a microsecond of the exact one.
    for (std::uint64_t k = 1; k < 50; ++k)
      EXPECT_NEAR(static_cast<double>(schedule.DueAt(k) - schedule.DueAt(k - 1)), 1e6 / rate, 1)
          << rate;
  }
}

TEST(DriverScheduleTest, AfterAnUpdateTheNextIsDueHalfAPeriodOrMoreLater) {
  const Schedule schedule(1'000'000, 60);  // 16667 microseconds a period
  struct Row {
    std::uint64_t madeAt;  // microseconds after the start
    std::uint64_t next;    // the step made next
  };
  const Row rows[] = {
      {0, 1},       // on time
      {8000, 1},    // late, but the next is still more than half a period off
      {8500, 2},    // later: the next would come 8 ms after this one
      {16667, 2},   // on time for step 1
      {100000, 7},  // held up for six periods: the missed ones are skipped
      {60'000'000, 3601},
  };
  for (const Row& row : rows) {
    const std::uint64_t now = 1'000'000 + row.madeAt;
    const std::uint64_t next = schedule.NextAfter(now);
    EXPECT_EQ(next, row.next) << row.madeAt;
    EXPECT_GE(schedule.DueAt(next), now + 16667 / 2) << row.madeAt;
  }
}

}  // namespace
}  // namespace ozmira::driver
