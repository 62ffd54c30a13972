// Connecting to the block: the failure messages byte for byte, and the state table.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"

namespace ozmira::test {
namespace {

using ::ozmira::testing::TakeMessageBoxes;

class ConnectionTest : public BlockTest {
 protected:
  // Runs OZ_Initialize expecting a failure shown in exactly one box with this text.
  void ExpectFailure(const std::string& text) {
    EXPECT_EQ(OZ_Initialize(), nullptr);
    auto boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, text);
  }
};

const std::string kOpenFailure = "Could not open file mapping - Ozmira is not running";
const std::string kMapFailure = "Could not map view of file ";

TEST_F(ConnectionTest, NoBlockShowsOneBoxWithTheSystemTextAndItsLineBreak) {
  ExpectFailure(kOpenFailure + " failed with error 2: No such file or directory\n");
  EXPECT_EQ(SharedView, nullptr);
}

TEST_F(ConnectionTest, ShortBlockFailsTheMappingWithTwoBlanksBeforeFailed) {
  MakeBlock(100);
  ExpectFailure("Could not map view of file  failed with error 22: Invalid argument\n");
  EXPECT_EQ(SharedView, nullptr);
  EXPECT_EQ(OZ_GetCurrentUser(), 0);  // unconnected: no read through a missing view
}

TEST_F(ConnectionTest, BlockWritableByOthersIsRefusedAsAnOpeningFailure) {
  MakeBlock(kSharedDataSize, 0666);
  ExpectFailure(kOpenFailure + " failed with error 13: Permission denied\n");
}

TEST_F(ConnectionTest, BlockOwnedByAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the block away";
  ScratchBlock& scratch = MakeBlock();
  ASSERT_EQ(chown(("/dev/shm" + scratch.name()).c_str(), 65534, 65534), 0);
  ExpectFailure(kOpenFailure + " failed with error 13: Permission denied\n");
}

TEST_F(ConnectionTest, SuccessReturnsTheViewEveryOperationReads) {
  MakeBlock();
  block()->CurrentUser = 2;
  auto* view = static_cast<unsigned char*>(OZ_Initialize());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(TakeMessageBoxes().empty());
  std::int32_t atOffset;
  std::memcpy(&atOffset, view + 1392, 4);
  EXPECT_EQ(atOffset, OZ_GetCurrentUser());
  EXPECT_EQ(atOffset, 2);
}

// How many mappings of the block's object the process holds (/proc/self/maps).
int MappingsOf(const ScratchBlock& scratch) {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);)
    count += line.ends_with("/dev/shm" + scratch.name()) ||
             line.ends_with("/dev/shm" + scratch.name() + " (deleted)");
  return count;
}

TEST_F(ConnectionTest, ReconnectingToTheSameBlockReturnsTheCurrentViewAndMapsNothingMore) {
  ScratchBlock& scratch = MakeBlock();
  SharedData* first = Connect();
  const int mappings = MappingsOf(scratch);  // the test's own and the library's
  constexpr int kReconnects = 200000;        // more than the process may hold mappings
  int moved = 0;
  for (int call = 0; call < kReconnects; ++call) moved += OZ_Initialize() != first;
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(MappingsOf(scratch), mappings);
  EXPECT_EQ(mappings, 2);
  EXPECT_TRUE(TakeMessageBoxes().empty());
  block()->X[1] = 4.5;
  EXPECT_EQ(OZ_GetX(1), 4.5);
}

TEST_F(ConnectionTest, AReplacedBlockGetsAFreshViewAndTheOldOneStillReads) {
  SharedData* old = Connect();
  old->X[1] = 4.5;
  MakeBlock();  // the driver was restarted: a new object under the same name
  block()->X[1] = -2.0;
  SharedData* fresh = Connect();
  ASSERT_NE(fresh, old);
  EXPECT_EQ(SharedView, fresh);
  EXPECT_EQ(OZ_GetX(1), -2.0);
  EXPECT_EQ(old->X[1], 4.5);  // the old view stays mapped, on the old object
  EXPECT_EQ(Connect(), fresh);
}

TEST_F(ConnectionTest, OpeningFailureKeepsTheEarlierViewCurrent) {
  SharedData* view = Connect();
  ScratchBlock& scratch = MakeBlock();  // a fresh object replaces the first...
  scratch.Remove();                     // ...and goes: the name is now unknown
  ExpectFailure(kOpenFailure + " failed with error 2: No such file or directory\n");
  EXPECT_EQ(SharedView, view);
  view->Buttons[3] = -5;
  EXPECT_EQ(OZ_GetButton(3), -5);
}

TEST_F(ConnectionTest, MappingFailureAfterSuccessLeavesTheLibraryUnconnected) {
  SharedData* view = Connect();
  view->CurrentUser = 3;
  MakeBlock(64);  // the name now leads to a block too short to map
  ExpectFailure(kMapFailure + " failed with error 22: Invalid argument\n");
  EXPECT_EQ(SharedView, nullptr);
  EXPECT_EQ(OZ_GetCurrentUser(), 0);
  EXPECT_EQ(view->CurrentUser, 3);  // the old view itself stays mapped
}

TEST_F(ConnectionTest, DriverGoneLeavesTheLastValues) {
  MakeBlock();
  block()->Distance[0] = 1.25;
  Connect();
  MakeBlock().Remove();  // the driver removed its block and exited
  EXPECT_EQ(OZ_GetDistance(0), 1.25);
}

}  // namespace
}  // namespace ozmira::test
