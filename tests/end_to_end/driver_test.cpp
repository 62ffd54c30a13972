// The simulated driver as a real process, read through the shared library as an
// application would, and the monitor command against it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <thread>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"
#include "tools/driver/Simulation.h"

namespace ozmira::test {
namespace {

// Runs the simulated driver as a child process and checks it from outside: through library calls
// made in this process, through the monitor command, and by exit status and standard error. A test
// that needs live data starts the driver first and keeps its handle in scope while it reads. Cases
// about a missing driver run before one is started. BlockExists looks at the shared memory itself,
// so a test can tell a block left behind from one removed or never made.
class DriverEndToEndTest : public ToolSessionTest {
 protected:
  bool BlockExists() const { return SharedMemoryExists(BlockName()); }
};

TEST_F(DriverEndToEndTest, LibraryReadsMovingHandsetsFromARealDriverProcess) {
  auto driver = StartDriver({"--rate", "200"});
  struct stat info {};
  ASSERT_EQ(stat(("/dev/shm" + BlockName()).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // owner-only

  ASSERT_NE(OZ_Initialize(), nullptr);
  double x0[4], y0[4];
  for (int u = 0; u < 4; ++u) x0[u] = OZ_GetX(u), y0[u] = OZ_GetY(u);
  auto allMoved = [&] {
    for (int u = 0; u < 4; ++u)
      if (OZ_GetX(u) == x0[u] || OZ_GetY(u) == y0[u]) return false;
    return true;
  };
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !allMoved() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int u = 0; u < 4; ++u) {
    EXPECT_NE(OZ_GetX(u), x0[u]) << "user " << u;
    EXPECT_NE(OZ_GetY(u), y0[u]) << "user " << u;
    EXPECT_EQ(OZ_GetButton(u) & ~0xFFFF, 0);
  }
  EXPECT_GE(OZ_GetCurrentUser(), 0);
  EXPECT_LT(OZ_GetCurrentUser(), 4);
  EXPECT_NE(OZ_GetX(0), OZ_GetX(1));  // distinct paths

  int status = driver->Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(BlockExists());
  // The library keeps returning the last values of a driver that has gone.
  double last = OZ_GetRawX(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(OZ_GetRawX(2), last);
}

// Evenly spaced readings: what a driver at 60 updates a second shows, looked at now and
// then, is its simulation's at a whole step of its schedule, to the bit (not at the
// step's due time in whole microseconds, which puts two steps in three a little off the
// curve).
TEST_F(DriverEndToEndTest, ReadingsAreTheSimulationsAtWholeStepsOfTheSchedule) {
  auto driver = StartDriver({"--rate", "60"});
  ASSERT_NE(OZ_Initialize(), nullptr);
  std::vector<double> seen;
  for (int look = 0; look < 12; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(23));
    seen.push_back(OZ_GetRawX(0));
  }
  driver->Stop(SIGTERM);
  std::set<double> simulated;
  SharedData block{};
  for (int step = 0; step < 60 * 60; ++step) {  // the driver ran far less than a minute
    driver::AnimateHandsets(block, static_cast<double>(step) / 60);
    simulated.insert(block.RawX[0]);
  }
  for (double reading : seen)
    EXPECT_TRUE(simulated.count(reading)) << std::setprecision(17) << reading;
}

TEST_F(DriverEndToEndTest, StaleBlockOfACrashedRunIsReplacedButALiveDriverIsNot) {
  auto crashed = StartDriver({"--rate", "200"});
  crashed->Stop(SIGKILL);
  ASSERT_TRUE(BlockExists());  // left behind
  auto driver = StartDriver({"--rate", "200"});
  EXPECT_TRUE(DriverLogged("ready"));
  int status = 0;
  EXPECT_FALSE(driver->WaitExit(0, &status));  // it took over

  RunResult second = RunProgram({OZMIRA_DRIVER}, environment_);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_TRUE(BlockExists());  // the live driver's block survived
}

TEST_F(DriverEndToEndTest, ABlockNameTakenByAnotherUserIsRefusedNamingTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start the driver as a second account";
  PlantBlock(0600, 11792);  // root's
  const StagedTools tools = StageTools(profileDir_ + "/tools");
  const RunResult run = RunProgram(AsUser(65534, {tools.driver}), tools.environment);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ozmira-driver: the block " + BlockName() +
                         " is taken by user 0 (root): only its owner can remove it, or choose "
                         "another OZMIRA_NAMESPACE\n");
  EXPECT_TRUE(BlockExists());
}

TEST_F(DriverEndToEndTest, BackgroundReturnsOnceTheBlockIsReadyAndStopEndsIt) {
  // Output read to its end, as "$(ozmira-driver --background)" reads it: the driver that
  // goes on must not hold it open.
  RunResult started = RunProgram({OZMIRA_DRIVER, "--rate", "200", "--background"}, environment_);
  ASSERT_EQ(started.status, 0) << started.err;
  const int pid = std::atoi(started.out.c_str());
  EXPECT_EQ(started.out, std::to_string(pid) + "\n");
  EXPECT_GT(pid, 0);
  // Ready at once, with no wait in between.
  EXPECT_TRUE(BlockExists());
  EXPECT_EQ(Cli({"status"}).status, 0);

  RunResult second = RunProgram({OZMIRA_DRIVER, "--background"}, environment_);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;

  RunResult stopped = RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.err.find("PID " + std::to_string(pid)), std::string::npos) << stopped.err;
  EXPECT_FALSE(BlockExists());  // gone by the time --stop returns

  RunResult again = RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no driver is running"), std::string::npos) << again.err;

  auto crashed = StartDriver({"--rate", "200"});
  crashed->Stop(SIGKILL);
  RunResult stale = RunProgram({OZMIRA_DRIVER, "--stop"}, environment_);
  EXPECT_EQ(stale.status, 1);
  EXPECT_NE(stale.err.find("is stale"), std::string::npos) << stale.err;
}

TEST_F(DriverEndToEndTest, BackgroundPassesOnTheStatusOfADriverThatCannotStart) {
  const std::string script = profileDir_ + "/wrong.txt";
  std::ofstream(script) << "0 bogus\n";
  RunResult wrong = RunProgram({OZMIRA_DRIVER, "--background", "--scenario", script}, environment_);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err.rfind("ozmira-driver: " + script + ":1:", 0), 0u) << wrong.err;
  EXPECT_FALSE(BlockExists());

  RunResult mixed = RunProgram({OZMIRA_DRIVER, "--stop", "--rate", "5"}, environment_);
  EXPECT_EQ(mixed.status, 2);
}

// Every byte of a view, read: a block that had shrunk under it would end the test here
// with SIGBUS.
unsigned ReadWholeView(const void* view) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < 11792; ++i)
    sum += static_cast<const volatile unsigned char*>(view)[i];
  return sum;
}

// The size of the object behind an open descriptor; -1 when it cannot be told.
long long SizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Waits up to 5 s until the block's name leads to another object than `fd`'s.
bool WaitForAnotherObject(const std::string& name, int fd) {
  struct stat old {};
  if (fstat(fd, &old) != 0) return false;
  for (int i = 0; i < 500; ++i) {
    struct stat now {};
    if (stat(("/dev/shm" + name).c_str(), &now) == 0 && now.st_ino != old.st_ino) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A block mapped by a host must never shrink, since the host would die of SIGBUS at its
// next reading past the new end, with no error it could catch. The simulated driver never
// truncates its block, not while it runs, nor when a second driver is refused, nor when a
// new driver replaces the block a killed one left, nor when it exits: each goes by name.
TEST_F(DriverEndToEndTest, NoDriverEverShrinksABlockThatIsMapped) {
  auto crashed = StartDriver({"--rate", "200"});
  const void* first = OZ_Initialize();
  ASSERT_NE(first, nullptr);
  const int firstObject = shm_open(BlockName().c_str(), O_RDONLY, 0);
  ASSERT_GE(firstObject, 0);
  EXPECT_EQ(RunProgram({OZMIRA_DRIVER}, environment_).status, 1);  // already running
  EXPECT_EQ(RunProgram({OZMIRA_CLI, "settings", "set", "D0", "2.5"}, environment_).status, 0);
  EXPECT_EQ(SizeOf(firstObject), 11792);
  crashed->Stop(SIGKILL);

  auto driver = StartDriver({"--rate", "200"});  // replaces the block left behind
  ASSERT_TRUE(WaitForAnotherObject(BlockName(), firstObject));
  const void* second = OZ_Initialize();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  const int secondObject = shm_open(BlockName().c_str(), O_RDONLY, 0);
  ASSERT_GE(secondObject, 0);
  const int status = driver->Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(BlockExists());

  EXPECT_EQ(SizeOf(firstObject), 11792);
  EXPECT_EQ(SizeOf(secondObject), 11792);
  ReadWholeView(first);
  ReadWholeView(second);
  close(firstObject);
  close(secondObject);
}

TEST_F(DriverEndToEndTest, MonitorPrintsOneTableOrJsonAndFailsWithoutADriver) {
  RunResult missing = Cli({"monitor", "--once"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, NoDriverLine(space_));

  auto driver = StartDriver({"--rate", "200"});
  RunResult table = Cli({"monitor", "--once"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("RawX"), std::string::npos);
  EXPECT_NE(table.out.find(">"), std::string::npos);  // the current handset is marked

  RunResult json = Cli({"monitor", "--once", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("{\"currentUser\":", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"handsets\":[{\"user\":0"), std::string::npos);

  RunResult wrong = Cli({"monitor", "--bogus"});
  EXPECT_EQ(wrong.status, 2);
}

TEST_F(DriverEndToEndTest, AScenarioThatIsNoScriptIsRefusedWithOneLineAndExitTwo) {
  const std::string folder = "/tmp/" + space_ + "scenarios";
  std::filesystem::create_directories(folder);
  const std::string withNul = folder + "/nul.txt";
  // The length 6 is needed because a plain C string would end at the NUL: the file gets '5', NUL
  // and "junk", then the rest of the line.
  std::ofstream(withNul, std::ios::binary) << std::string("5\0junk", 6) << " user 1\n";
  struct Row {
    const char* what;
    std::string path, says;
  };
  const Row rows[] = {
      {"a folder", folder, "is a folder"},
      {"an endless device", "/dev/zero", "is not a regular file"},
      {"a text with a NUL byte", withNul, ":1: a NUL byte"},
  };
  for (const Row& row : rows) {
    ChildProcess driver({OZMIRA_DRIVER, "--scenario", row.path}, {"OZMIRA_NAMESPACE=" + space_},
                        folder + "/err");
    int status = 0;
    // Reading /dev/zero to its end would never finish, so the limit turns a hang into a failure.
    // The driver is then killed, so that it doesn't run on into the next row.
    const bool ended = driver.WaitExit(10000, &status);
    EXPECT_TRUE(ended) << row.what << ": the driver went on";
    if (!ended) driver.Stop(SIGKILL);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 2) << row.what;
    const std::string said = ReadWholeFile(folder + "/err");
    EXPECT_EQ(said.rfind("ozmira-driver: " + row.path, 0), 0u) << row.what << ": " << said;
    EXPECT_NE(said.find(row.says), std::string::npos) << row.what << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << row.what << ": " << said;
    EXPECT_FALSE(BlockExists()) << row.what;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(DriverEndToEndTest, MonitorPrintsRowsOfHugeValuesWholeAndRefusesAWrongInterval) {
  const std::string script = profileDir_ + "/huge.txt";
  std::ofstream(script) << "0 raw 0 1e300 -1e300\n0 power 0 1 2\n";
  auto driver = StartDriver({"--rate", "200", "--scenario", script});
  std::string row;
  for (int attempt = 0; attempt < 50; ++attempt) {
    RunResult table = Cli({"monitor", "--once"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::size_t begin = table.out.find("\n>0");
    if (begin == std::string::npos) begin = table.out.find("\n 0");
    // Cuts out handset 0's line without its newlines: with one newline at 10 and the next at 60,
    // it takes 49 characters from 11.
    row = table.out.substr(begin + 1, table.out.find('\n', begin + 1) - begin - 1);
    if (row.size() > 255) break;  // the script has applied its first step
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  char raw[700];
  // The width 7 is only a minimum: 1e300 prints as 301 digits and ".0", 303 characters, and the
  // negative one as 304. Together they make 607, which fits the buffer with its ending NUL.
  std::snprintf(raw, sizeof raw, "%7.1f%7.1f", 1e300, -1e300);
  EXPECT_NE(row.find(raw), std::string::npos) << row;
  EXPECT_GT(row.size(), 255u);
  // The row goes on to its last column, the wheel, after the pressed strip.
  EXPECT_EQ(row.substr(row.size() - 3), "  0") << row;

  // A parser that stops at the first non-digit would accept this as 20.
  RunResult wrong = Cli({"monitor", "--interval", "20abc"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--interval"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace ozmira::test
