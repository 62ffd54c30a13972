// The tool's commands on a real display, where a failed OZ_Initialize of the library
// would wait in a modal box until someone clicked it: without a driver, or with a block
// the library refuses, each command says so in one line and exits 1 at once.
#include <gtest/gtest.h>

#include "tests/support/ToolSession.h"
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

}  // namespace
}  // namespace ozmira::test
