// A test's commands to the running driver through its control FIFO (--control), and
// the play that waits for the first client (--start-on-connect): what each command does
// to the block, what is refused and why, and a FIFO that is only ever made new, in a
// folder no one else may write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

class DriverControlTest : public ToolSessionTest {
 protected:
  std::string Control() const { return profileDir_ + "/control"; }
  // Sends one line and waits for the driver to say what it did with command `number`.
  std::string Send(const std::string& line, int number) const {
    std::ofstream(Control()) << line << "\n";
    const std::string said = "control " + std::to_string(number);
    const std::size_t at = WaitForText(LogPath(), said, 5000);
    if (at == std::string::npos) return "(nothing said)";
    const std::string log = ReadWholeFile(LogPath());
    const std::size_t begin = at - said.size();
    return log.substr(begin, log.find('\n', begin) - begin);
  }
};

TEST_F(DriverControlTest, CommandsMoveTheScenariosHandsetsAndItsTime) {
  std::ofstream(profileDir_ + "/s.txt") << "0 user 0\n2 raw 1 100 200\n";
  ChildProcess driver({OZMIRA_DRIVER, "--no-profile", "--start-on-connect", "--scenario",
                       profileDir_ + "/s.txt", "--control", Control()},
                      environment_, LogPath());
  ASSERT_NE(WaitForText(LogPath(), "ready", 5000), std::string::npos);
  EXPECT_EQ(ReadWholeFile(LogPath()).find("first client"), std::string::npos);
  ASSERT_NE(OZ_Initialize(), nullptr);
  EXPECT_TRUE(DriverLogged("first client connected: the play begins"));

  struct Row {
    const char* command;
    const char* said;  // after "control N"
  };
  const Row rows[] = {
      {"pause", ": pause"},
      {"press 2 centre", ": press 2 centre"},
      {"power 2 70 0", ": power 2 70 0"},
      {"raw 2 10.5 20", ": raw 2 10.5 20"},
      {"user 2", ": user 2"},
      {"step 2", ": step 2"},  // to the scenario's step of 2 seconds
      {"release 2 4", ": release 2 4"},
      {"jump 0",
       " refused: unknown command 'jump' (press, release, raw, power, user, pause, "
       "resume or step)"},
      {"press 4 centre", " refused: user index must be a whole number from 0 to 3, not '4'"},
      {"step -1", " refused: step wants SECONDS from 0 to 1000000, not '-1'"},
      {"pause now", " refused: unexpected 'now'"},
      {"resume", ": resume"},
  };
  int number = 0;
  for (const Row& row : rows) {
    ++number;
    EXPECT_EQ(Send(row.command, number), "control " + std::to_string(number) + row.said);
  }
  EXPECT_EQ(OZ_GetCurrentUser(), 2);
  EXPECT_EQ(OZ_GetButton(2), 0xFFFF);  // pressed and released
  EXPECT_EQ(OZ_GetPower1(2), 70);
  EXPECT_EQ(OZ_GetRawX(2), 10.5);
  EXPECT_EQ(OZ_GetRawX(1), 100);  // the scenario's, stepped to
  driver.Stop(SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(Control()));  // removed at the end
}

TEST_F(DriverControlTest, AReplayOrTheAnimationRefuseActionsButPause) {
  ChildProcess driver({OZMIRA_DRIVER, "--no-profile", "--control", Control()}, environment_,
                      LogPath());
  ASSERT_NE(WaitForText(LogPath(), "ready", 5000), std::string::npos);
  EXPECT_EQ(Send("press 0 centre", 1),
            "control 1 refused: the handsets follow the animation or the mouse; actions need "
            "--scenario");
  EXPECT_EQ(Send("pause", 2), "control 2: pause");
  driver.Stop(SIGTERM);
}

TEST_F(DriverControlTest, TheFifoIsMadeNewInAFolderNoOneElseMayWrite) {
  const std::string open = profileDir_ + "/open";
  std::filesystem::create_directories(open);
  chmod(open.c_str(), 0777);
  const std::string planted = profileDir_ + "/planted";
  std::ofstream(planted) << "keep\n";
  const std::string link = profileDir_ + "/link";
  symlink(planted.c_str(), link.c_str());
  const std::string fifo = profileDir_ + "/fifo";
  mkfifo(fifo.c_str(), 0666);
  struct Row {
    std::string path, why;
  };
  std::vector<Row> rows = {
      {planted,
       "something of that name is there already (a channel is made new, never taken "
       "over)"},
      {link, "something of that name is there already (a channel is made new, never taken over)"},
      {fifo, "something of that name is there already (a channel is made new, never taken over)"},
      {open + "/control", open + " is writable by others"},
      {profileDir_ + "/none/control", "No such file or directory"},
  };
  // A folder another account made, where it could replace the FIFO.
  const std::string theirs = profileDir_ + "/theirs";
  std::filesystem::create_directories(theirs);
  if (geteuid() == 0 && chown(theirs.c_str(), 65534, 65534) == 0)
    rows.push_back({theirs + "/control", "owned by user 65534"});
  for (const Row& row : rows) {
    const RunResult run =
        RunProgram({OZMIRA_DRIVER, "--no-profile", "--control", row.path}, environment_);
    EXPECT_EQ(run.status, 1) << row.path;
    EXPECT_NE(run.err.find("ozmira-driver: control channel " + row.path + ": "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(row.why), std::string::npos) << run.err;
    EXPECT_FALSE(SharedMemoryExists(BlockName()));
  }
  EXPECT_EQ(ReadWholeFile(planted), "keep\n");
  EXPECT_FALSE(std::filesystem::exists(open + "/control"));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));  // left as it was
}

}  // namespace
}  // namespace ozmira::test
