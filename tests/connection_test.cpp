// Connecting to the block: the failure messages byte for byte, and the state table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"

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

// A driver restarted: a new object under the block's name, which this process does not
// map itself.
bool ReplaceBlock(const std::string& name) {
  shm_unlink(name.c_str());
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  const bool made = fd >= 0 && ftruncate(fd, static_cast<off_t>(kSharedDataSize)) == 0;
  if (fd >= 0) close(fd);
  return made;
}

// Every replaced block stays mapped, so a host that outlives tens of thousands of driver
// restarts reaches the system's limit of mappings per process. There the reconnection
// fails like any mapping failure: null, one box with the system's code and text, the
// library unconnected, every earlier view still readable, and a later reconnection works
// once mappings are free again. A forked child fills its own mapping table with pages of
// its own (the limit is the system's, the table each process's), leaving room for a few
// more views.
TEST_F(ConnectionTest, AtTheLimitOfMappingsAReconnectionFailsCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator ends the process when it cannot map";
#endif
  const std::string name = MakeBlock().name();
  const int outcome = RunInChild([&name] {
    auto* first = static_cast<SharedData*>(OZ_Initialize());
    if (!first) return 10;
    first->X[1] = 4.5;
    // One page each, alternately readable and not, so that neighbours do not merge.
    std::vector<void*> pages;
    for (bool readable = true;; readable = !readable) {
      void* page =
          mmap(nullptr, 4096, readable ? PROT_READ : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (page == MAP_FAILED) break;
      pages.push_back(page);
    }
    if (pages.size() < 1000) return 11;
    for (int freed = 0; freed < 4; ++freed) {
      munmap(pages.back(), 4096);
      pages.pop_back();
    }
    ozmira::testing::TakeMessageBoxes();
    int restarts = 0;
    void* view = first;
    while (view && restarts < 100) {
      if (!ReplaceBlock(name)) return 12;
      ++restarts;
      void* fresh = OZ_Initialize();
      if (fresh == view) return 13;  // a replaced block needs a view of its own
      view = fresh;
    }
    if (view) return 14;  // never reached the limit
    const auto boxes = ozmira::testing::TakeMessageBoxes();
    if (boxes.size() != 1 || boxes[0].caption != "Error") return 15;
    if (boxes[0].text != kMapFailure + " failed with error 12: Cannot allocate memory\n") {
      std::fprintf(stderr, "box: %s\n", boxes[0].text.c_str());
      return 16;
    }
    if (SharedView != nullptr || OZ_GetX(1) != 0.0) return 17;  // unconnected
    if (first->X[1] != 4.5) return 18;                          // the old view still reads
    for (int freed = 0; freed < 16; ++freed) {
      munmap(pages.back(), 4096);
      pages.pop_back();
    }
    auto* again = static_cast<SharedData*>(OZ_Initialize());
    if (!again) return 19;
    again->X[1] = -2.0;
    return OZ_GetX(1) == -2.0 && ozmira::testing::TakeMessageBoxes().empty() ? 0 : 20;
  });
  EXPECT_EQ(outcome, 0);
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
