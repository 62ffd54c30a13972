// The files the tool writes, in a folder that anyone may write (as /tmp): a link that
// another user planted at the name of the picture, of its old temporary name or of the
// recording is never written through. Run as root and as a second account (nobody,
// through setpriv, with the tools copied where it can reach them), each with a victim file of its
// own that a write through the link would change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class PlantedLinksTest : public ToolSessionTest {
 protected:
  void SetUp() override {
    ToolSessionTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two accounts";
    // A folder like /tmp: anyone may make names in it, and only remove their own.
    shared_ = fs::path(profileDir_) / "shared";
    fs::create_directory(shared_);
    ASSERT_EQ(chmod(shared_.c_str(), 01777), 0);
    ASSERT_EQ(chmod(profileDir_.c_str(), 0755), 0);
  }

  fs::path shared_;
};

TEST_F(PlantedLinksTest, ImageAndRecordNeverWriteThroughALinkOfAnotherUser) {
  const StagedTools tools = StageTools(profileDir_ + "/tools");
  for (const uid_t caller : {uid_t{0}, kNobody}) {
    const uid_t planter = caller == 0 ? kNobody : 0;
    const std::string who = caller == 0 ? "root" : "nobody";
    // A file only the caller may write, which a write through a link would change.
    const fs::path victim = fs::path(profileDir_) / ("victim-" + who);
    std::ofstream(victim) << "precious";
    ASSERT_EQ(chown(victim.c_str(), caller, caller), 0);
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    auto plant = [&](const std::string& name) {
      const fs::path link = shared_ / name;
      fs::create_symlink(victim, link);
      EXPECT_EQ(lchown(link.c_str(), planter, planter), 0);
      return link.string();
    };
    const std::string picture = plant(who + ".png"), recording = plant(who + ".ozrec");
    const std::string other = (shared_ / (who + "-other.png")).string();
    const std::string oldTemporary = plant(who + "-other.png.partial");

    ChildProcess driver(AsUser(caller, {tools.driver, "--rate", "200"}), tools.environment,
                        LogPath());
    ASSERT_TRUE(WaitForSharedMemory(BlockName(), 5000)) << who;
    const RunResult image =
        RunProgram(AsUser(caller, {tools.cli, "image", "--out", picture}), tools.environment);
    EXPECT_EQ(image.status, 1) << who;
    EXPECT_EQ(image.err, "ozmira image: not written: " + picture +
                             " is a symbolic link, not written through\n")
        << who;
    const RunResult beside =
        RunProgram(AsUser(caller, {tools.cli, "image", "--out", other}), tools.environment);
    EXPECT_EQ(beside.status, 0) << who << ": " << beside.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(other))) << who;
    const RunResult record = RunProgram(
        AsUser(caller, {tools.cli, "record", recording, "--seconds", "0.1"}), tools.environment);
    EXPECT_EQ(record.status, 1) << who;
    EXPECT_EQ(record.err, "ozmira record: not recorded: " + recording +
                              " is a symbolic link, not written through\n")
        << who;
    driver.Stop(SIGTERM);

    EXPECT_EQ(ReadWholeFile(victim.string()), "precious") << who;
    for (const std::string& link : {picture, recording, oldTemporary})
      EXPECT_EQ(fs::read_symlink(link), victim) << who << ": " << link;
  }
}

}  // namespace
}  // namespace ozmira::test
