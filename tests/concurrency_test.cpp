// A host that uses the library from several threads at once, as applications do: a UI
// thread changing settings, a worker polling the readings and the buttons, and a thread
// that reconnects, now and then to a block that a restarted driver made. Run under the
// thread sanitizer (scripts/test.sh), any access of one thread that another could see
// half done fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "OzmiraDev.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/SettingsFile.h"

namespace ozmira::test {
namespace {

class ConcurrencyTest : public BlockTest {};

TEST_F(ConcurrencyTest, SettersReadingsAndReconnectsOnThreeThreadsAtOnce) {
  constexpr int kSaves = 100, kReconnects = 2000, kReconnectsPerRestart = 20;
  Connect();
  std::atomic<bool> uiDone{false};
  std::atomic<int> failedConnections{0}, polls{0};

  std::vector<std::unique_ptr<ScratchBlock>> restarted;  // each kept, as its views stay
  std::thread reconnecting([&] {
    for (int call = 0; call < kReconnects || !uiDone; ++call) {
      if (call % kReconnectsPerRestart == 0) restarted.push_back(std::make_unique<ScratchBlock>());
      failedConnections += OZ_Initialize() == nullptr;
    }
  });
  std::thread polling([&] {
    while (!uiDone) {
      unsigned char pressed[12] = {};
      int wheel = 0;
      OZ_GetX(3);
      OZ_GetPower1(0);
      OZ_GetButtons(&pressed[0], &pressed[1], &pressed[2], &pressed[3], &pressed[4], &pressed[5],
                    &pressed[6], &pressed[7], &pressed[8], &pressed[9], &pressed[10], &pressed[11],
                    1);
      OZ_GetClickWheel(&pressed[0], &pressed[1], &pressed[2], &pressed[3], &pressed[4], &wheel,
                       &pressed[5], &pressed[6], 2);
      OZ_GetAverageThetaX(60, 3);
      OZ_GetStabThresh();
      ++polls;
    }
  });
  for (int save = 1; save <= kSaves; ++save) {
    EXPECT_EQ(OZ_SetD0(save), 1);
    EXPECT_EQ(OZ_SetStabilize(save % 2, save % 4), 1);
  }
  uiDone = true;
  polling.join();
  reconnecting.join();

  EXPECT_EQ(failedConnections, 0);
  EXPECT_GT(polls, 0);
  // The last save read the block that was current then; the file is one whole save.
  EXPECT_EQ(WholeSaveProblem(ReadProfile()), "");
  ASSERT_EQ(OZ_SetD0(kSaves + 1), 1);
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), std::to_string(kSaves + 1) + ".000000");
}

}  // namespace
}  // namespace ozmira::test
