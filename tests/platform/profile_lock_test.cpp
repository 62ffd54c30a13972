// The lock of a profile file: a file beside it that only its owner may open, so that no
// other account's lock counts and the folder holds the profile and that file alone, and
// a bounded wait after which a write goes through all the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"
#include "tests/support/SettingsFile.h"

namespace ozmira::test {
namespace {

class ProfileLockTest : public BlockTest {
 protected:
  std::string LockPath() const { return profileDir_ + "/.Ozmira.ini.lock"; }

  // A child that takes every lock it can of the profile folder, the profile and the
  // profile's lock file (opened as another user when `unprivileged`) and holds them until
  // it is killed; returns once it holds what it could, with the lock file's among them
  // when the child could open it.
  pid_t HoldLocks(bool unprivileged, bool* holdsLockFile) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t holder = StartChild(
        [&] {
          // Whoever may read the folder and the file may flock them, and take a record
          // read lock of the file.
          const int folder = open(profileDir_.c_str(), O_RDONLY | O_CLOEXEC);
          const int file = open(ProfilePath().c_str(), O_RDONLY | O_CLOEXEC);
          struct flock whole {};
          whole.l_type = F_RDLCK;
          whole.l_whence = SEEK_SET;
          if (folder < 0 || flock(folder, LOCK_EX) != 0 || file < 0 || flock(file, LOCK_SH) != 0 ||
              fcntl(file, F_OFD_SETLK, &whole) != 0)
            return 1;
          const int lock = open(LockPath().c_str(), O_RDONLY | O_CLOEXEC);
          const char held = lock >= 0 && flock(lock, LOCK_EX) == 0 ? 'L' : 'x';
          (void)!write(ready[1], &held, 1);
          pause();
          return 0;
        },
        unprivileged);
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the holder could not take its locks";
    close(ready[0]);
    *holdsLockFile = byte == 'L';
    return holder;
  }
  // Runs `body` in a child and gives it `seconds` to end: its exit status, or -1 when it
  // had to be killed because it still waited.
  static int WithinSeconds(const std::function<int()>& body, int seconds) {
    pid_t child = StartChild(body);
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      usleep(100000);
    }
    kill(child, SIGKILL);
    WaitChild(child);
    return -1;
  }
};

TEST_F(ProfileLockTest, OnlyTheProfileIsInItsFolderAfterAThousandSaves) {
  Connect();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(OZ_SetD0(i), 1);
  EXPECT_EQ(FolderListing(profileDir_), SavedFolder());
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), "999.000000");
}

TEST_F(ProfileLockTest, NoLockAnotherAccountCanTakeHoldsUpASave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lock as another user";
  Connect();
  ASSERT_EQ(OZ_SetD0(1.5), 1);  // the profile (0644) and its lock file are there
  ASSERT_EQ(chmod(profileDir_.c_str(), 0755), 0);
  bool holdsLockFile = true;
  pid_t holder = HoldLocks(/*unprivileged=*/true, &holdsLockFile);
  EXPECT_FALSE(holdsLockFile) << "another account opened the lock file";
  ozmira::testing::TakeDebugTexts();
  EXPECT_EQ(OZ_SetD0(2.5), 1);
  // Had the save waited for a lock, it would say so.
  const std::vector<std::string> texts = ozmira::testing::TakeDebugTexts();
  kill(holder, SIGKILL);
  WaitChild(holder);
  EXPECT_EQ(texts, std::vector<std::string>{});
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), "2.500000");
}

TEST_F(ProfileLockTest, ASaveThatWaitedItsWholeSecondSaysSoOnceAndWrites) {
  Connect();
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  bool holdsLockFile = false;
  pid_t holder = HoldLocks(/*unprivileged=*/false, &holdsLockFile);
  ASSERT_TRUE(holdsLockFile);
  ozmira::testing::TakeDebugTexts();
  EXPECT_EQ(OZ_SetD0(2.5), 1);
  const std::vector<std::string> texts = ozmira::testing::TakeDebugTexts();
  kill(holder, SIGKILL);
  WaitChild(holder);
  // One line for the save of nineteen keys, with the time it waited.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Ozmira.ini: waited ", 0), 0u) << texts[0];
  EXPECT_TRUE(texts[0].ends_with(" ms for the lock another writer holds; writing without it\n"))
      << texts[0];
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), "2.500000");
}

TEST_F(ProfileLockTest, ALockHeldLongerThanTheWaitDelaysASaveButNeverDropsIt) {
  Connect();
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  // Another process of the caller's holds the lock for 3 s.
  bool holdsLockFile = false;
  pid_t holder = HoldLocks(/*unprivileged=*/false, &holdsLockFile);
  ASSERT_TRUE(holdsLockFile);
  int result = WithinSeconds(
      [] {
        if (OZ_SetD0(2.5) != 1) return 1;
        return WritePrivateProfileStringA("Settings", "Mine", "3", "Ozmira.ini") ? 0 : 2;
      },
      30);
  usleep(1000000);  // the lock stays held a while after the save, 3 s in all
  kill(holder, SIGKILL);
  WaitChild(holder);
  EXPECT_EQ(result, 0);
  const std::string text = ReadProfile();
  EXPECT_EQ(SavedValue(text, "D0"), "2.500000");
  EXPECT_EQ(SavedValue(text, "Mine"), "3");
  EXPECT_EQ(WholeSaveProblem(text.substr(0, text.find("Mine="))), "");
}

TEST_F(ProfileLockTest, AWriterSavingInALoopLetsAnotherWriterIn) {
  // The first writer takes the lock again right after each write; the second must still
  // get its turns well within its wait.
  pid_t busy = StartChild([] {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
      if (!WritePrivateProfileStringA("Settings", "Busy", std::to_string(i).c_str(), "Ozmira.ini"))
        return 1;
    return 0;
  });
  usleep(200000);
  int refused = 0;
  for (int i = 0; i < 20; ++i)
    refused +=
        !WritePrivateProfileStringA("Settings", "Other", std::to_string(i).c_str(), "Ozmira.ini");
  EXPECT_EQ(WaitChild(busy), 0);
  EXPECT_EQ(refused, 0) << "writes that waited their whole second for the lock";
  EXPECT_EQ(SavedValue(ReadProfile(), "Other"), "19");
}

}  // namespace
}  // namespace ozmira::test
