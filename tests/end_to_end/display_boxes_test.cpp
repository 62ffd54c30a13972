// The tool's commands on a real display, where a failed OZ_Initialize of the library
// would wait in a modal box until someone clicked it: without a driver, or with a block
// the library refuses, each command says so in one line and exits 1 at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/support/ToolSession.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

class DisplayBoxesTest : public ToolSessionTest {};

TEST_F(DisplayBoxesTest, NoCommandWaitsOnTheLibrarysBox) {
  XvfbServer xvfb;
  std::vector<std::string> environment = {"DISPLAY=" + xvfb.display()};
  environment.insert(environment.end(), environment_.begin(), environment_.end());
  auto run = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {OZMIRA_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, environment);
  };
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"monitor", "--once"}, {"info"}, {"settings"}, {"calibrate"}}) {
    SCOPED_TRACE(arguments[0]);
    RunResult result = run(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, NoDriverLine(space_));
  }
  PlantBlock(0666, 11792);
  RunResult refused = run({"monitor", "--once"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ozmira: the library refuses the block " + BlockName() +
                             ": group or others may write it (mode 0666)\n");
}

// The C example looks before it connects (OzmiraDevProbe.h): it never reaches the
// library's box, and leaves the display's windows as they were.
TEST_F(DisplayBoxesTest, TheCExampleLooksFirstAndOpensNoWindow) {
  XvfbServer xvfb;
  XClient client(xvfb.display());
  ASSERT_TRUE(client.connected());
  std::vector<std::string> environment = {"DISPLAY=" + xvfb.display()};
  environment.insert(environment.end(), environment_.begin(), environment_.end());
  const std::vector<unsigned long> before = client.TopLevelWindows();
  struct Case {
    unsigned mode;  // of a planted block; 0 for none
    std::string said;
  };
  for (const Case& c : {Case{0, "no driver is running (no block " + BlockName() + ")"},
                        Case{0666, "group or others may write the block " + BlockName()}}) {
    if (c.mode) PlantBlock(c.mode, 11792);
    const auto start = std::chrono::steady_clock::now();
    RunResult result = RunProgram({OZMIRA_POSITION_C}, environment);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "position_c: " + c.said + "\n");
    EXPECT_EQ(client.TopLevelWindows(), before) << c.said;
    // The time is a figure for the record, not a check: a loaded machine may take longer.
    std::printf("position_c, %s: exit 1 after %.1f ms\n", c.mode ? "refused block" : "no driver",
                std::chrono::duration<double, std::milli>(took).count());
  }
}

}  // namespace
}  // namespace ozmira::test
