// Recordings off the disk and as text, all real processes: `ozmira dump` prints the
// shipped recording as the checked-in lines, `ozmira record -` writes a recording that a
// pipe carries into `ozmira-driver --replay -`, and a recording that cannot be written
// whole says how many whole updates it kept, leaving no file that a replay refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tools/recording/Recording.h"

namespace ozmira::test {
namespace {

const std::string kData = OZMIRA_SOURCE_DIR "/tests/data/";

class RecordingTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    space_ = "ozrecordingtext" + std::to_string(getpid()) + "_";
    folder_ = (std::filesystem::temp_directory_path() / space_).string();
    std::filesystem::create_directories(folder_);
    environment_ = {"OZMIRA_NAMESPACE=" + space_, "OZMIRA_PROFILE_DIR=" + folder_,
                    "DISPLAY=", ToolLeakRules()};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A shell line with the tools' paths as $CLI and $DRIVER.
  RunResult Shell(const std::string& line) const {
    std::vector<std::string> environment = environment_;
    environment.push_back(std::string("CLI=") + OZMIRA_CLI);
    environment.push_back(std::string("DRIVER=") + OZMIRA_DRIVER);
    return RunProgram({"/bin/sh", "-c", line}, environment);
  }

  std::string space_, folder_;
  std::vector<std::string> environment_;
};

std::size_t Frames(const std::string& path) {
  recording::RecordingReader reader = recording::RecordingReader::Open(path);
  while (reader.Next()) {
  }
  return reader.frames();
}

TEST_F(RecordingTextTest, TheShippedRecordingPrintsAsTheCheckedInLinesFromAFileAndAPipe) {
  const std::string expected = ReadWholeFile(kData + "golden-dump.jsonl");
  ASSERT_FALSE(expected.empty());
  const RunResult file = RunProgram({OZMIRA_CLI, "dump", kData + "golden.ozrec"}, environment_);
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(file.out, expected);
  const RunResult piped = Shell("cat '" + kData + "golden.ozrec' | \"$CLI\" dump -");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, expected);
}

TEST_F(RecordingTextTest, ARefusedFrameEndsTheTextWithItsReason) {
  const std::string cut = folder_ + "/cut.ozrec";
  ASSERT_EQ(Shell("head -c 990 '" + kData + "golden.ozrec' > '" + cut + "'").status, 0);
  const RunResult run = RunProgram({OZMIRA_CLI, "dump", cut}, environment_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "ozmira dump: recording " + cut + ": frame 213 (byte 988): the file ends inside it\n");
  // The updates before it are all there, as in the whole recording's text.
  const std::string expected = ReadWholeFile(kData + "golden-dump.jsonl");
  EXPECT_EQ(expected.compare(0, run.out.size(), run.out), 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 212);
}

TEST_F(RecordingTextTest, RecordToStandardOutputPlaysThroughAPipe) {
  ChildProcess driver({OZMIRA_DRIVER, "--no-profile"}, environment_);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 10000));
  const std::string file = folder_ + "/session.ozrec";
  const RunResult recorded = Shell("\"$CLI\" record - --seconds 1 > '" + file + "'");
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.err.find(" into standard output ("), std::string::npos) << recorded.err;
  const std::size_t frames = Frames(file);
  EXPECT_GT(frames, 10u);
  driver.Stop(SIGTERM);

  // The replay reads the pipe to its end, and the text of both is the same.
  const RunResult played = Shell("cat '" + file + "' | \"$CLI\" dump - | wc -l");
  EXPECT_EQ(std::stoul(played.out), frames);
  ChildProcess replay(
      {"/bin/sh", "-c", std::string("cat '") + file + "' | " + OZMIRA_DRIVER + " --replay -"},
      environment_, folder_ + "/replay.log");
  EXPECT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 10000))
      << ReadWholeFile(folder_ + "/replay.log");
  replay.Stop(SIGTERM);

  const RunResult terminal = Shell("\"$DRIVER\" --replay - --loop");
  EXPECT_EQ(terminal.status, 2);
  EXPECT_EQ(terminal.err,
            "ozmira-driver: --loop cannot go with --replay - (standard input plays once)\n");
}

// The file size limit stands in for a full disk: the same failed write, on any machine.
TEST_F(RecordingTextTest, ARecordingThatCannotBeWrittenWholeKeepsWholeUpdatesOnly) {
  ChildProcess driver({OZMIRA_DRIVER, "--no-profile"}, environment_);
  ASSERT_TRUE(WaitForSharedMemory(SharedMemoryName(space_), 10000));
  const struct {
    int kibibytes;
    bool kept;
  } rows[] = {{0, false}, {24, true}};
  for (const auto& row : rows) {
    const std::string file = folder_ + "/limit" + std::to_string(row.kibibytes) + ".ozrec";
    // Its messages and status through a pipe, which the limit does not reach.
    RunResult run =
        Shell("(trap '' XFSZ; ulimit -f " + std::to_string(row.kibibytes) + "; \"$CLI\" record '" +
              file + "' --seconds 30 2>&1; echo \"status $?\") | cat >&2");
    const std::size_t last = run.err.rfind("status ");
    ASSERT_NE(last, std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(last), "status 1\n");
    run.err.erase(last);
    const std::string head = "ozmira record: cannot write " + file + ": File too large (";
    EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
    if (!row.kept) {
      EXPECT_EQ(run.err, head + "no whole update was written, so the file is removed)\n");
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    // "its N whole updates are kept": the file plays exactly N.
    const std::size_t n = std::stoul(run.err.substr(head.size() + 4));
    EXPECT_EQ(run.err, head + "its " + std::to_string(n) + " whole updates are kept)\n");
    EXPECT_GT(n, 0u);
    EXPECT_EQ(Frames(file), n);
  }
  driver.Stop(SIGTERM);
}

}  // namespace
}  // namespace ozmira::test
