// The lock of a profile file: the profile folder itself, so that the folder holds nothing
// but the file, and a bounded wait after which a write goes through all the same.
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
  // A child that holds `path` locked (opened as another user when `unprivileged`) until
  // it is killed; returns once the lock is held. A folder is locked with flock, as
  // writers and anyone who may read it can.
  pid_t HoldLock(const std::string& path, bool unprivileged) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t holder = StartChild(
        [&] {
          struct stat info {};
          if (stat(path.c_str(), &info) != 0) return 1;
          const bool folder = S_ISDIR(info.st_mode);
          int fd = open(path.c_str(), (folder ? O_RDONLY : O_RDWR) | O_CLOEXEC);
          struct flock whole {};
          whole.l_type = F_WRLCK;
          whole.l_whence = SEEK_SET;
          if (fd < 0 || (folder ? flock(fd, LOCK_EX) : fcntl(fd, F_OFD_SETLKW, &whole)) != 0)
            return 1;
          (void)!write(ready[1], "x", 1);
          pause();
          return 0;
        },
        unprivileged);
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the holder could not take the lock";
    close(ready[0]);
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
  EXPECT_EQ(FolderListing(profileDir_), std::set<std::string>{"Ozmira.ini"});
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), "999.000000");
}

TEST_F(ProfileLockTest, AnotherUserLockingTheFolderHoldsUpNoWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to lock as another user";
  // Anyone who may read the folder may lock it.
  pid_t holder = HoldLock(profileDir_, true);
  int result = WithinSeconds(
      [] { return WritePrivateProfileStringA("Settings", "D0", "2", "Ozmira.ini") ? 0 : 1; }, 30);
  kill(holder, SIGKILL);
  WaitChild(holder);
  EXPECT_EQ(result, 0) << "the write did not end, or failed";
  EXPECT_EQ(ReadProfile(), "[Settings]\r\nD0=2\r\n");
}

TEST_F(ProfileLockTest, ALockHeldLongerThanTheWaitDelaysASaveButNeverDropsIt) {
  Connect();
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  // Another process of the caller's holds the lock for 3 s.
  pid_t holder = HoldLock(profileDir_, false);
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
