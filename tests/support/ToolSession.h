// Fixture of the end-to-end tests of the tools: a namespace and a profile folder of the
// test's own, the environment that hands both to the programs it starts, and the
// driver and the ozmira tool as real processes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace ozmira::test {

class ToolSessionTest : public ::testing::Test {
 public:  // open to the tables of cases that arrange a test through them
  void SetUp() override;
  void TearDown() override;

  // ozmira-driver with these arguments, once its block exists; its log goes to
  // `LogPath()`.
  std::unique_ptr<ChildProcess> StartDriver(const std::vector<std::string>& arguments = {});
  // ozmira with these arguments, to its end.
  RunResult Cli(const std::vector<std::string>& arguments) const;

  std::string BlockName() const { return SharedMemoryName(space_); }
  std::string ProfilePath() const { return profileDir_ + "/Ozmira.ini"; }
  std::string LogPath() const { return profileDir_ + "/driver.log"; }

  std::string space_, profileDir_;
  // OZMIRA_NAMESPACE, OZMIRA_PROFILE_DIR, headless (DISPLAY empty), the tools' leak rules.
  std::vector<std::string> environment_;
};

}  // namespace ozmira::test
