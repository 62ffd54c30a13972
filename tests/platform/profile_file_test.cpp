// The profile service on a real disk: where the file goes, what a failed write leaves
// (nothing), and what two processes writing at once, or a reader during a write, see.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/posix/files/file_rewrite.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"
#include "tests/support/Process.h"
#include "tests/support/SettingsFile.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) { return ReadWholeFile(path.string()); }

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next call reads it. Whatever the file held before is replaced.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> Listing(const fs::path& folder) { return FolderListing(folder); }

// The result of one write, as a child's exit status: 100 for success, else the error.
int WriteResult(const char* key, const char* value, const char* file = "Ozmira.ini") {
  // Success needs a number of its own, as the error takes up the rest of the range. An exit status
  // keeps only eight bits, which is enough for the errors compared here.
  if (WritePrivateProfileStringA("Settings", key, value, file)) return 100;
  return static_cast<int>(GetLastError());
}

// Keeps the two environment variables the tests change and puts them back afterwards, so that a
// test's folders don't leak into the next one.
class ProfileFileTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    // The values are copied into strings, since a later setenv may invalidate what getenv
    // returned. A variable that isn't set leaves no entry.
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
  }
  void TearDown() override {
    // Unset first, so that a variable that did not exist before the test is gone again; the loop
    // then restores it if it had a value.
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    BlockTest::TearDown();
  }
  fs::path Folder() const { return profileDir_; }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ProfileFileTest, BareNameGoesToTheFirstAbsoluteProfileFolderNeverTheCurrentOne) {
  struct Row {
    const char* what;
    // A leading '!' marks a value that is set without it and without the test's folder in front,
    // so "!rel" gives the relative path "rel".
    const char* profileDir;  // relative to the test's folder; "" unset
    const char* xdg;         // absolute when it starts with '/', else taken as it stands
    const char* expected;    // the folder that gets the file, relative to the test's folder
  };
  const Row rows[] = {
      {"OZMIRA_PROFILE_DIR first", "p", "/x", "p"},
      {"then XDG_CONFIG_HOME", "", "/x", "x"},
      {"a relative XDG_CONFIG_HOME is ignored", "", "rel", "home/.config"},
      {"a relative OZMIRA_PROFILE_DIR is ignored", "!rel", "/x", "x"},
      {"then HOME/.config, created", "", "", "home/.config"},
  };
  fs::path root = Folder();
  // A current folder of its own, empty at the start: a relative setting wrongly resolved against
  // it would leave something there for the check at the end.
  fs::path cwd = root / "cwd";
  fs::create_directories(cwd);
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  setenv("HOME", (root / "home").c_str(), 1);
  for (const Row& row : rows) {
    std::string dir = row.profileDir;
    if (dir.empty())
      unsetenv("OZMIRA_PROFILE_DIR");
    else if (dir[0] == '!')
      setenv("OZMIRA_PROFILE_DIR", dir.c_str() + 1, 1);
    else
      setenv("OZMIRA_PROFILE_DIR", (root / dir).c_str(), 1);
    // The leading slash is cut off before joining, because a path joined with an absolute one
    // becomes the absolute one: root / "/x" would be "/x" on the real disk.
    std::string xdg = row.xdg;
    if (xdg.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", xdg[0] == '/' ? (root / xdg.substr(1)).c_str() : xdg.c_str(), 1);

    // The test makes none of the folders that should receive the file, so the write has to create
    // them, "home" and ".config" both included.
    EXPECT_TRUE(WritePrivateProfileStringA("Settings", "D0", row.what, "Ozmira.ini")) << row.what;
    fs::path expected = root / row.expected / "Ozmira.ini";
    EXPECT_EQ(ReadText(expected), "[Settings]\r\nD0=" + std::string(row.what) + "\r\n")
        << row.what << ": expected the file in " << expected;
    // Without this, a later row that uses the same folder would change an old file instead of
    // creating one.
    fs::remove(expected);
  }
  // The created configuration folder is open to its owner only, mode 0700.
  EXPECT_EQ(fs::status(root / "home/.config").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(Listing(cwd).empty());
  fs::current_path(before);
}

TEST_F(ProfileFileTest, NamesThatCouldLeaveTheFolderOrAreIncompleteAreRefused) {
  fs::path absolute = Folder() / "elsewhere.ini";
  const char* refused[] = {"",         ".",         "..",         "sub/x.ini",
                           "../x.ini", "C:\\x.ini", "sub\\x.ini", "/no/such/folder/x.ini",
                           nullptr};
  for (const char* name : refused) {
    std::string shown = name ? std::string("\"") + name + "\"" : "null";
    // Cleared each time, so that the error checked below can't be one left by the name before.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("Settings", "D0", "1", name)) << shown;
    // An absolute path is accepted as a name and fails only because its folder doesn't exist,
    // hence ENOENT; the others are turned down for their form with EINVAL.
    EXPECT_EQ(GetLastError(), name && name[0] == '/' ? DWORD{ENOENT} : DWORD{EINVAL}) << shown;
  }
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "D0", "1", "Ozmira.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("Settings", nullptr, "1", "Ozmira.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("Settings", "D0", nullptr, "Ozmira.ini"));
  // A line break in a value would end the line and let the rest stand as a section of its own,
  // here [X].
  EXPECT_FALSE(WritePrivateProfileStringA("Settings", "D0", "1\r\n[X]", "Ozmira.ini"));
  // Even the lock file is absent, so the refusals came before anything was created.
  EXPECT_TRUE(Listing(Folder()).empty());

  // A full path is the caller's explicit choice and is used as it stands.
  EXPECT_TRUE(WritePrivateProfileStringA("Settings", "D0", "1", absolute.c_str()));
  EXPECT_EQ(ReadText(absolute), "[Settings]\r\nD0=1\r\n");
}

TEST_F(ProfileFileTest, RewriteKeepsPermissionsAndALinkedFileStaysLinked) {
  fs::path file = Folder() / "Ozmira.ini";
  WriteText(file, "[Settings]\nD0=1\n");
  // A mode that a newly created file would hardly have by chance, so a rewrite that didn't carry
  // it over would show.
  chmod(file.c_str(), 0640);
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "D0", "2", "Ozmira.ini"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The file came with bare line feeds and keeps them; the carriage returns belong to files the
  // service starts itself.
  EXPECT_EQ(ReadText(file), "[Settings]\nD0=2\n");

  fs::path kept = Folder() / "dotfiles" / "ozmira.ini";
  fs::create_directories(kept.parent_path());
  fs::rename(file, kept);
  // The profile's name is now a link to the moved file. Replacing the name itself would turn the
  // link into a plain file and leave the kept one at D0=2, which the next checks would notice.
  fs::create_symlink(kept, file);
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "D0", "3", "Ozmira.ini"));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadText(kept), "[Settings]\nD0=3\n");
  // The lock is the link's, beside it.
  EXPECT_EQ(Listing(kept.parent_path()), std::set<std::string>{"ozmira.ini"});
}

TEST_F(ProfileFileTest, AFailedWriteTouchesNothingAndLeavesNoTemporary) {
  const std::string old = "[Settings]\r\nD0=1.000000\r\n; keep me\r\n";
  fs::path file = Folder() / "Ozmira.ini";
  struct Row {
    const char* what;
    // Run in a child because the resource limit and the change of user would otherwise stay with
    // the test process.
    std::function<int()> write;  // run in a child: its result as WriteResult
    // Set where permission bits matter, since root may write to a folder whatever its mode.
    bool unprivileged;
    int expected;
  };
  const Row rows[] = {
      {"a folder that may not be written", [] { return WriteResult("D0", "2.000000"); }, true,
       EACCES},
      {"a disk that is full",
       [] {
         // By default this signal ends a process that exceeds its file size limit. Once it is
         // ignored, the write fails with EFBIG and the error path can run.
         signal(SIGXFSZ, SIG_IGN);
         // Eight bytes don't even hold "[Settings]", so the new text can't be completed.
         rlimit limit{8, 8};  // bytes a file may grow to
         setrlimit(RLIMIT_FSIZE, &limit);
         return WriteResult("D0", "2.000000");
       },
       false, EFBIG},
  };
  // The lock file is made beforehand, so it is already in the listing taken before each row and
  // doesn't count as something a failed write left behind.
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "D0", "1", "Ozmira.ini"));  // its lock
  for (const Row& row : rows) {
    WriteText(file, old);
    std::set<std::string> before = Listing(Folder());
    if (row.unprivileged) chmod(Folder().c_str(), 0555);
    int result = RunInChild(row.write, row.unprivileged);
    // The folder is made writable again before the checks, as the next row has to write its
    // starting text into it.
    chmod(Folder().c_str(), 0700);
    EXPECT_EQ(result, row.expected) << row.what;
    EXPECT_EQ(ReadText(file), old) << row.what;
    EXPECT_EQ(Listing(Folder()), before) << row.what;
  }

  fs::remove(file);
  // A folder takes the profile's name, and it isn't empty, so it could not be replaced by a
  // rename. The write must report EISDIR and leave the content alone.
  fs::create_directories(file / "inside");
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("Settings", "D0", "1", "Ozmira.ini"));
  EXPECT_EQ(GetLastError(), DWORD{EISDIR});
  EXPECT_EQ(Listing(file), std::set<std::string>{"inside"});
  EXPECT_EQ(Listing(Folder()), SavedFolder());
}

TEST_F(ProfileFileTest, AFileLargerThanAProfileIsLeftAloneAsUnwritable) {
  fs::path file = Folder() / "Ozmira.ini";
  const std::string head = "[Settings]\r\nD0=1\r\n;";
  // The limit itself is still allowed; one byte more is not.
  for (std::size_t size : {platform::kMostProfileBytes, platform::kMostProfileBytes + 1}) {
    // The filler makes up for the head and the last line break, so the text is exactly `size`
    // bytes long. The new value is as long as the old one, so the rewrite doesn't push the file
    // over the limit.
    const std::string text = head + std::string(size - head.size() - 2, 'x') + "\r\n";
    WriteText(file, text);
    SetLastError(0);
    const bool written = WritePrivateProfileStringA("Settings", "D0", "2", "Ozmira.ini");
    if (size <= platform::kMostProfileBytes) {
      EXPECT_TRUE(written) << size;
      const std::string rewritten = "[Settings]\r\nD0=2\r\n;";
      EXPECT_EQ(ReadText(file).substr(0, rewritten.size()), rewritten) << size;
    } else {
      EXPECT_FALSE(written) << size;
      EXPECT_EQ(GetLastError(), DWORD{EFBIG}) << size;
      EXPECT_EQ(ReadText(file), text) << size;
    }
  }
}

TEST_F(ProfileFileTest, TheLeftoverOfACrashedWriteIsClearedByTheNext) {
  // The name has the form of a temporary: a dot, the profile's name, a random part and ".tmp". Its
  // half-written value must neither survive nor be taken over.
  WriteText(Folder() / ".Ozmira.ini.Xb3kR9aQz0Lm.tmp", "[Settings]\r\nD0=half");
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "D0", "1", "Ozmira.ini"));
  EXPECT_EQ(Listing(Folder()), SavedFolder());
  EXPECT_EQ(ReadText(Folder() / "Ozmira.ini"), "[Settings]\r\nD0=1\r\n");
}

// Each write reads the whole file and puts it back with one key changed. If two overlapped without
// the lock, the later would put back a text without the other's new key.
TEST_F(ProfileFileTest, TwoProcessesWritingAtOnceLoseNoKey) {
  constexpr int kKeysEach = 300;
  // Each waits its turn however long a loaded machine keeps the other's write going: a
  // wait that runs out (and the write without the lock after it) has tests of its own.
  ozmira::testing::SetProfileLockWait(60000);
  auto writer = [](char prefix) {
    // The prefix is captured by value, because the outer call has returned by the time a child
    // runs the inner function.
    return [prefix] {
      for (int i = 0; i < kKeysEach; ++i) {
        std::string key = prefix + std::to_string(i);
        if (!WritePrivateProfileStringA("Settings", key.c_str(), key.c_str(), "Ozmira.ini"))
          return 1;
      }
      return 0;
    };
  };
  pid_t a = StartChild(writer('A'));
  pid_t b = StartChild(writer('B'));
  EXPECT_EQ(WaitChild(a), 0);
  EXPECT_EQ(WaitChild(b), 0);
  ozmira::testing::SetProfileLockWait(-1);
  std::string text = ReadText(Folder() / "Ozmira.ini");
  int missing = 0;
  for (char prefix : {'A', 'B'})
    for (int i = 0; i < kKeysEach; ++i) {
      std::string key = prefix + std::to_string(i);
      // The line breaks on both sides make it a whole line, so A1 is not found inside A11=A11.
      missing += text.find("\r\n" + key + "=" + key + "\r\n") == std::string::npos;
    }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(Listing(Folder()), SavedFolder());
}

TEST_F(ProfileFileTest, AReaderDuringWritesSeesTheOldFileOrTheNewOneWhole) {
  // The two values differ greatly in length, so a file cut short or mixed from both would match
  // neither text.
  const std::string shortValue = "1", longValue(4000, '7');
  auto Text = [](const std::string& value) {
    return "[Settings]\r\nD0=" + value + "\r\nZ=end\r\n";
  };
  // The file starts with the short value, so a read before the child's first write also finds one
  // of the two texts. Z comes after D0 and shows that the end is there.
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "D0", "1", "Ozmira.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Z", "end", "Ozmira.ini"));
  pid_t writer = StartChild([&] {
    for (int i = 0; i < 200; ++i)
      if (!WritePrivateProfileStringA("Settings", "D0", (i % 2 ? shortValue : longValue).c_str(),
                                      "Ozmira.ini"))
        return 1;
    return 0;
  });
  int reads = 0, torn = 0, status = 0;
  // With WNOHANG the call gives 0 while the child runs, so reading goes on for as long as it
  // writes; the call that ends the loop also collects its status.
  while (waitpid(writer, &status, WNOHANG) == 0) {
    std::string seen = ReadText(Folder() / "Ozmira.ini");
    ++reads;
    // Each read is compared whole with both texts, and one that matches neither counts as torn.
    torn += seen != Text(shortValue) && seen != Text(longValue);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

}  // namespace
}  // namespace ozmira::test
