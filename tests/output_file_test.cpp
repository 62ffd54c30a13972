// The tools' one way of writing a file: nothing planted at the name is written through,
// a refusal names what was found, and the file behind a planted link stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/Fork.h"
#include "tools/common/OutputFile.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

// The span does not own its bytes. A temporary string made from a literal lives until the end of
// the full expression, which covers a call that takes the span; a span kept longer would dangle.
std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Follows links, and gives "" for a file that cannot be opened, so a victim that was deleted fails
// the comparison with "precious" too.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart; the removal
    // below clears what an earlier process with the same id may have left.
    folder_ = fs::temp_directory_path() /
              ("output_file_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test starts.
    std::ofstream(victim_ = folder_ / "victim") << "precious";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<fs::path> Entries() const {
    // A directory is iterated in no set order, hence the sort; "out.png" then comes before
    // "victim", as the expectations list them.
    std::vector<fs::path> entries(fs::directory_iterator(folder_), {});
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  fs::path folder_, victim_;
};

// What another user may plant at the name before the tool writes it.
struct Planted {
  const char* name;
  std::function<void(const fs::path& at, const fs::path& victim)> plant;
  // The refusal's text after the path and one space.
  const char* why;
};

// Each row leaves something different at the name. The dangling link points to "victim-none", so a
// write through it would leave the victim alone but show up as an extra entry in the folder.
const Planted kPlanted[] = {
    {"a link to a file", [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); },
     "is a symbolic link, not written through"},
    {"a dangling link",
     [](const fs::path& at, const fs::path& v) { fs::create_symlink(v.string() + "-none", at); },
     "is a symbolic link, not written through"},
    {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
     "is a FIFO, not a file"},
    {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
     "is a folder"},
};

TEST_F(OutputFileTest, WholeFileReplacesAFileAndRefusesWhatWasPlanted) {
  const fs::path target = folder_ / "out.png";
  EXPECT_EQ(WriteWholeFile(target, Bytes("first")), "");
  EXPECT_EQ(WriteWholeFile(target, Bytes("second")), "");
  EXPECT_EQ(Contents(target), "second");
  // Just the two files: no temporary file may stay behind after a replacement.
  EXPECT_EQ(Entries(), (std::vector<fs::path>{target, victim_}));
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a umask
  // of 022 the file must have mode 0644.
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~umask);

  for (const Planted& planted : kPlanted) {
    // Clears the regular file written above in the first round; in later rounds the name is
    // already free, which is no error.
    fs::remove(target);
    planted.plant(target, victim_);
    EXPECT_EQ(WriteWholeFile(target, Bytes("written")), target.string() + " " + planted.why)
        << planted.name;
    EXPECT_EQ(Contents(victim_), "precious") << planted.name;
    EXPECT_EQ(Entries(), (std::vector<fs::path>{target, victim_})) << planted.name;
    // Removes a link itself, not the file it points to, so the victim is there for the next row.
    fs::remove_all(target);
  }
}

TEST_F(OutputFileTest, GrowingFileIsOnlyEverMadeNew) {
  const fs::path target = folder_ / "take.ozrec";
  {
    GrowingFile file;
    ASSERT_EQ(file.Create(target), "");
    EXPECT_TRUE(file.Append(Bytes("frame 1;frame 2")));
    // Keeps the first 8 bytes, exactly "frame 1;". The block then ends, so the file object is gone
    // before the contents are read.
    file.CutTo(8);
  }
  EXPECT_EQ(Contents(target), "frame 1;");
  // Unlike WriteWholeFile, an ordinary file at the name is refused as well, and keeps its
  // contents.
  EXPECT_EQ(GrowingFile().Create(target), target.string() + " exists already");
  EXPECT_EQ(Contents(target), "frame 1;");

  for (const Planted& planted : kPlanted) {
    fs::remove(target);
    planted.plant(target, victim_);
    EXPECT_EQ(GrowingFile().Create(target), target.string() + " " + planted.why) << planted.name;
    EXPECT_EQ(Contents(victim_), "precious") << planted.name;
    fs::remove_all(target);
  }
}

// Another account flips a link at the name between absent and pointing at a file of the
// caller's while the caller makes the file again and again: whatever the timing, the
// caller's file is never written (a check of the name, then an open, lost this race in
// 197 of 300 tries).
TEST_F(OutputFileTest, ALinkFlippedByAnotherUserIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second account";
  // Writable for everyone, with the sticky bit: the second account can make and remove its own
  // links here, but cannot unlink the file that root makes.
  ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
  const fs::path target = folder_ / "take.ozrec";
  // The child loops until it is killed. Its calls' results are ignored because they fail whenever
  // the parent's file holds the name.
  const pid_t flipper = StartChild(
      [&] {
        for (;;) {
          (void)!symlink(victim_.c_str(), target.c_str());
          (void)!unlink(target.c_str());
        }
        return 0;
      },
      /*unprivileged=*/true);
  int made = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    GrowingFile file;
    if (file.Create(target).empty()) {
      ++made;
      EXPECT_TRUE(file.Append(Bytes("recorded")));
      // Frees the name so that the flipper can plant its link again; otherwise every later round
      // would just find the file of this one.
      fs::remove(target);
    } else {
      ++refused;
    }
  }
  // The child never ends by itself, so it has to be killed before the wait.
  kill(flipper, SIGKILL);
  WaitChild(flipper);
  const bool changed = Contents(victim_) != "precious";
  std::printf(
      "300 files made while another user flipped a link at their name: %d made, %d "
      "refused (the link was there), the file behind the link changed: %s\n",
      made, refused, changed ? "yes" : "no");
  EXPECT_FALSE(changed);
  EXPECT_EQ(made + refused, 300);
}

TEST_F(OutputFileTest, RefusalsAreOneLineAndNameTheFolderThatIsMissing) {
  // The folder's name contains a line break, which the message must show as a backslash and an n
  // to stay on one line. The path named is the missing folder, without "x.png".
  const fs::path missing = folder_ / "gone\nrm -rf" / "x.png";
  const std::string quoted = (folder_ / "gone\\nrm -rf").string();
  EXPECT_EQ(WriteWholeFile(missing, Bytes("x")), quoted + ": No such file or directory");
  EXPECT_EQ(GrowingFile().Create(missing), quoted + ": No such file or directory");
  EXPECT_EQ(WriteWholeFile(folder_.string() + "/", Bytes("x")),
            folder_.string() + "/ names a folder, not a file");
}

}  // namespace
}  // namespace ozmira::test
