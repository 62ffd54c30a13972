// Saves of the settings under faults, each with real processes and a real disk: a saving
// process killed at random moments, two processes saving at once, and a profile folder
// on a disk that is full or read-only. The file is always one whole save; a setter
// always stores its value and returns 1.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "OzmiraDev.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"
#include "tests/support/SettingsFile.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

class SaveFaultsTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    Connect();
  }
  std::string Saved(const std::string& key) const { return SavedValue(ReadProfile(), key); }
  std::set<std::string> Listing() const { return FolderListing(profileDir_); }
};

// The value text of a whole number saved as a double.
std::string DoubleText(int value) { return std::to_string(value) + ".000000"; }

TEST_F(SaveFaultsTest, AProcessKilledAtAnyMomentOfItsSavesLeavesAWholeFile) {
  constexpr int kKills = 300;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  // A save that rewrites one key takes a few milliseconds here; the moments of the kills
  // spread over several saves.
  std::uniform_int_distribution<int> moment(0, 8000);  // microseconds after the start
  ASSERT_EQ(OZ_SetD0(0), 1);

  int interruptedWrites = 0, broken = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t saver = StartChild([] {
      for (int value = 1;; ++value) OZ_SetD0(value);
      return 0;
    });
    usleep(static_cast<useconds_t>(moment(random)));
    ::kill(saver, SIGKILL);
    EXPECT_EQ(WaitChild(saver), -1);
    std::string text = ReadProfile();
    std::string problem = WholeSaveProblem(text);
    broken += !problem.empty();
    EXPECT_EQ(problem, "") << "kill " << kill << " (seed " << seed << "):\n" << text;
    // A temporary is left only by a kill in the middle of a key write; the next write
    // clears it.
    std::set<std::string> names = Listing();
    interruptedWrites += std::erase_if(names, [](const std::string& name) {
                           return IsTemporaryOf(name, "Ozmira.ini");
                         }) > 0;
    EXPECT_EQ(names, SavedFolder());
  }
  EXPECT_EQ(OZ_SetD0(-1), 1);
  EXPECT_EQ(Listing(), SavedFolder());
  EXPECT_EQ(Saved("D0"), "-1.000000");
  std::printf("%d saving processes killed, %d in the middle of a key write; files broken: %d\n",
              kKills, interruptedWrites, broken);
}

TEST_F(SaveFaultsTest, TwoProcessesSavingAtOnceLoseNoKeyAndTheFileIsAlwaysWhole) {
  constexpr int kSavesEach = 200;
  // The first save of all builds the file key by key; from then on it holds all nineteen.
  ASSERT_EQ(OZ_SetD0(0), 1);
  pid_t first = StartChild([] {
    for (int value = 1; value <= kSavesEach; ++value) OZ_SetD0(value);
    return 0;
  });
  pid_t second = StartChild([] {
    for (int value = 1; value <= kSavesEach; ++value) OZ_SetClickStill(value);
    return 0;
  });
  int reads = 0, broken = 0, running = 2;
  while (running) {
    std::string text = ReadProfile();
    ++reads;
    std::string problem = WholeSaveProblem(text);
    broken += !problem.empty();
    EXPECT_EQ(problem, "") << text;
    running = (waitpid(first, nullptr, WNOHANG) == 0) + (waitpid(second, nullptr, WNOHANG) == 0);
  }
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";
  std::printf("2 processes saved %d times each; the file, read %d times meanwhile, broken: %d\n",
              kSavesEach, reads, broken);
  // Each key is read from the block just before its write, so a save that waited for the
  // other process's writes may put down an older value of the other's setting; it is
  // still one that was set, and the next save mends it.
  auto WasSet = [](const std::string& text, bool asDouble) {
    for (int value = 0; value <= kSavesEach; ++value)
      if (text == (asDouble ? DoubleText(value) : std::to_string(value))) return true;
    return false;
  };
  EXPECT_TRUE(WasSet(Saved("D0"), true)) << Saved("D0");
  EXPECT_TRUE(WasSet(Saved("ClickStill"), false)) << Saved("ClickStill");
  ASSERT_EQ(OZ_SetCpixel(0.5), 1);
  EXPECT_EQ(Saved("D0"), DoubleText(kSavesEach));
  EXPECT_EQ(Saved("ClickStill"), std::to_string(kSavesEach));
  EXPECT_EQ(Listing(), SavedFolder());
}

TEST_F(SaveFaultsTest, TheFileEndsWithTheLastValuesSetOfTwoProcesses) {
  constexpr int kRounds = 1000;
  int stale = 0, round = 0;
  for (; round < kRounds && stale <= 5; ++round) {  // more would only repeat it
    // Each process sets its own key twice; whoever saves last must save both last values.
    const int first = 2 * round, last = 2 * round + 1;
    pid_t a = StartChild([&] { return OZ_SetD0(first) == 1 && OZ_SetD0(last) == 1 ? 0 : 1; });
    pid_t b = StartChild(
        [&] { return OZ_SetClickStill(first) == 1 && OZ_SetClickStill(last) == 1 ? 0 : 1; });
    ASSERT_EQ(WaitChild(a), 0);
    ASSERT_EQ(WaitChild(b), 0);
    const std::string text = ReadProfile();
    const bool fresh = SavedValue(text, "D0") == DoubleText(last) &&
                       SavedValue(text, "ClickStill") == std::to_string(last);
    stale += !fresh;
    EXPECT_TRUE(fresh) << "round " << round << ":\n" << text;
  }
  EXPECT_EQ(stale, 0);
  std::printf("%d rounds of two processes setting twice each; stale files: %d\n", round, stale);
}

TEST_F(SaveFaultsTest, TheFileEndsWithTheLastValueSetOfTwoThreadsOnOneKey) {
  constexpr int kRounds = 1000;
  int stale = 0, round = 0;
  for (; round < kRounds && stale <= 5; ++round) {
    std::thread first([round] { OZ_SetD0(2 * round); });
    std::thread second([round] { OZ_SetD0(2 * round + 1); });
    first.join();
    second.join();
    // Whichever thread stored last, the block holds its value, and so must the file.
    const std::string saved = SavedValue(ReadProfile(), "D0");
    const bool fresh = saved == DoubleText(static_cast<int>(OZ_GetD0()));
    stale += !fresh;
    EXPECT_TRUE(fresh) << "round " << round << ": block " << OZ_GetD0() << ", file " << saved;
  }
  EXPECT_EQ(stale, 0);
  std::printf("%d rounds of two threads setting one key; stale files: %d\n", round, stale);
}

// A small disk of its own for the profile folder, in a mount namespace of this test's
// process, so that nothing of it outlives the test. Needs root.
class SmallDiskTest : public SaveFaultsTest {
 protected:
  void SetUp() override {
    SaveFaultsTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small disk (tmpfs)";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
      GTEST_SKIP() << "cannot make a mount namespace: " << std::strerror(errno);
    if (mount("tmpfs", profileDir_.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs on the profile folder: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(profileDir_.c_str(), MNT_DETACH);
    SaveFaultsTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(SmallDiskTest, AFullDiskKeepsTheLastWholeSaveAndTheSetterStillStores) {
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  const std::string before = ReadProfile();
  {
    // Fill every block left on the disk.
    std::ofstream filler(profileDir_ + "/filler", std::ios::binary);
    const std::string chunk(4096, 'x');
    while (filler.write(chunk.data(), chunk.size())) filler.flush();
  }
  EXPECT_EQ(OZ_SetD0(2.5), 1);
  EXPECT_EQ(OZ_SetClickStill(123456789), 1);
  EXPECT_EQ(OZ_GetD0(), 2.5);
  EXPECT_EQ(OZ_GetClickStill(), 123456789);
  EXPECT_EQ(ReadProfile(), before);
  EXPECT_EQ(Listing(), (std::set<std::string>{"Ozmira.ini", ".Ozmira.ini.lock", "filler"}));

  fs::remove(profileDir_ + "/filler");
  EXPECT_EQ(OZ_SetCpixel(0.25), 1);
  EXPECT_EQ(WholeSaveProblem(ReadProfile()), "");
  EXPECT_EQ(Saved("D0"), "2.500000");
  EXPECT_EQ(Saved("ClickStill"), "123456789");
}

TEST_F(SmallDiskTest, AReadOnlyDiskKeepsTheFileAndTheSetterStillStores) {
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  const std::string before = ReadProfile();
  // Read-only holds for root too, unlike a folder's permissions.
  ASSERT_EQ(mount(nullptr, profileDir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  EXPECT_EQ(OZ_SetD0(2.5), 1);
  EXPECT_EQ(OZ_SetStabilize(1, 2), 1);
  EXPECT_EQ(OZ_GetD0(), 2.5);
  EXPECT_EQ(OZ_GetStabilize(2), 1);
  EXPECT_EQ(ReadProfile(), before);
  EXPECT_EQ(Listing(), SavedFolder());
}

}  // namespace
}  // namespace ozmira::test
