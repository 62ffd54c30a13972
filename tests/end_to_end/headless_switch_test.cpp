// OZMIRA_HEADLESS=1 makes the library headless whatever DISPLAY says: with a live X
// server named in DISPLAY, `ozmira key` reaches it, and is refused once headless is
// asked; any other value of the variable changes nothing. `ozmira status` says which.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

class HeadlessSwitchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XvfbServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  std::vector<std::string> Environment(const std::string& headless) const {
    return {"DISPLAY=" + server_->display(), "OZMIRA_HEADLESS=" + headless, ToolLeakRules()};
  }
  static inline std::unique_ptr<XvfbServer> server_;
};

TEST_F(HeadlessSwitchTest, OnlyOneAsksForHeadless) {
  const struct {
    const char* value;
    int keyStatus;
    const char* display;
  } cases[] = {
      {"1", 1, "display        none (OZMIRA_HEADLESS=1): windows stay in memory\n"},
      {"0", 0, " reachable\n"},
      {"", 0, " reachable\n"},
      {"yes", 0, " reachable\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("OZMIRA_HEADLESS=") + c.value);
    RunResult key = RunProgram({OZMIRA_CLI, "key", "0x1e"}, Environment(c.value));
    EXPECT_EQ(key.status, c.keyStatus) << key.err;
    RunResult status = RunProgram({OZMIRA_CLI, "status"}, Environment(c.value));
    EXPECT_NE(status.out.find(c.display), std::string::npos) << status.out;
  }
}

}  // namespace
}  // namespace ozmira::test
