// History averages over a block that ends right at an inaccessible page, so that a read
// past the last byte would crash the test.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "OzmiraDev.h"
#include "shared/SharedView.h"

namespace ozmira {
namespace {

class HistoryAveragesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t blockPages = (kSharedDataSize + page - 1) / page;
    length_ = (blockPages + 1) * page;
    memory_ = static_cast<unsigned char*>(
        mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory_, MAP_FAILED);
    unsigned char* guard = memory_ + blockPages * page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    block_ = reinterpret_cast<SharedData*>(guard - kSharedDataSize);
    SharedView = block_;
  }
  void TearDown() override {
    SharedView = nullptr;
    munmap(memory_, length_);
  }
  // Fills every slot of every user with a value of its own in each of the five doubles.
  void FillDistinct() {
    for (int s = 0; s < kHistorySlotCount; ++s)
      for (int u = 0; u < kUserCount; ++u) {
        HistorySample& sample = block_->History[s].Sample[u];
        sample.Reserved[0] = sample.Reserved[1] = std::nan("");
        sample.Distance = 1000 * u + s + 1;
        sample.Roll = -(1000 * u + s + 1);
        sample.ThetaX = 0.5 * (1000 * u + s + 1);
      }
  }
  SharedData* block_ = nullptr;
  unsigned char* memory_ = nullptr;
  std::size_t length_ = 0;
};

TEST_F(HistoryAveragesTest, CountIsClampedToOneToSixtyAndIsTheDivisor) {
  FillDistinct();
  struct Row {
    int count, slots;
  };
  const Row rows[] = {{1, 1},   {0, 1},   {-5, 1},  {INT_MIN, 1}, {2, 2},
                      {59, 59}, {60, 60}, {61, 60}, {100, 60},    {INT_MAX, 60}};
  for (int u = 0; u < kUserCount; ++u)
    for (const Row& row : rows) {
      // Slots hold 1000u + 1 .. 1000u + n: their mean is 1000u + (n + 1) / 2, exactly.
      double mean = 1000 * u + (row.slots + 1) / 2.0;
      EXPECT_EQ(OZ_GetAverageDistance(row.count, u), mean)
          << "count " << row.count << " user " << u;
      EXPECT_EQ(OZ_GetAverageRoll(row.count, u), -mean) << "count " << row.count << " user " << u;
      EXPECT_EQ(OZ_GetAverageThetaX(row.count, u), 0.5 * mean)
          << "count " << row.count << " user " << u;
    }
  // The last double of the block: ThetaX of user 3 in slot 59.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&block_->History[59].Sample[3].ThetaX) + 8,
            reinterpret_cast<unsigned char*>(block_) + kSharedDataSize);
}

TEST_F(HistoryAveragesTest, SlotsFromTheCountOnAreNotReadButANaNWithinCounts) {
  for (int s = 0; s < kHistorySlotCount; ++s) block_->History[s].Sample[1].Roll = 2.0;
  block_->History[10].Sample[1].Roll = std::nan("");
  EXPECT_EQ(OZ_GetAverageRoll(10, 1), 2.0);
  EXPECT_TRUE(std::isnan(OZ_GetAverageRoll(11, 1)));
  EXPECT_TRUE(std::isnan(OZ_GetAverageRoll(100, 1)));
  EXPECT_EQ(OZ_GetAverageDistance(100, 1), 0.0);  // other quantities untouched by the NaN
}

TEST_F(HistoryAveragesTest, SumRunsFromSlotZeroUpwards) {
  // 2^53 + 1 rounds back to 2^53, so the order of the additions shows: from slot 0 up the
  // sum is 4 (mean 0.8); from the last slot down it is 6, and in pairs 5.
  const double twoTo53 = 9007199254740992.0;
  const double values[] = {twoTo53, 1.0, 1.0, -twoTo53, 4.0};
  for (int s = 0; s < 5; ++s) block_->History[s].Sample[0].ThetaX = values[s];
  EXPECT_EQ(OZ_GetAverageThetaX(5, 0), 4.0 / 5);
}

TEST_F(HistoryAveragesTest, MissingHandsetOrViewAveragesToZero) {
  FillDistinct();
  for (int user : {-1, 4, INT_MAX, INT_MIN}) {
    EXPECT_EQ(OZ_GetAverageDistance(60, user), 0.0) << user;
    EXPECT_EQ(OZ_GetAverageThetaX(60, user), 0.0) << user;
  }
  SharedView = nullptr;
  EXPECT_EQ(OZ_GetAverageRoll(60, 0), 0.0);
}

}  // namespace
}  // namespace ozmira
