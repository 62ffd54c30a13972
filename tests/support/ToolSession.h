// The one fixture of the end-to-end tests: a namespace and a profile folder of the
// test's own, the environment that hands both to the programs it starts (and to the
// library in this process, headless), the driver and the ozmira tool as real processes, and the
// clean-up of all of it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <optional>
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
  // The driver playing the shipped scenario tools/driver/scenarios/calibrate.txt, and
  // what `ozmira calibrate` prints for it: the worked example's mapping.
  std::unique_ptr<ChildProcess> StartCalibrationScenario();
  static constexpr char kWorkedExampleMapping[] =
      "new mapping in force: Mx 1.240000, Bx -108.000000, My 1.226667, By -229.333333\n";
  // A block as no driver of ours makes it: `mode`, `size` bytes, nobody updating it.
  void PlantBlock(unsigned mode, long size);
  // ozmira with these arguments, to its end.
  RunResult Cli(const std::vector<std::string>& arguments) const;
  // Waits for the driver to log a line holding `text`, up to 30 s: only a hung run.
  bool DriverLogged(const std::string& text) const;

  // The command as `user`: root's as it is, another account's through setpriv.
  static std::vector<std::string> AsUser(uid_t user, std::vector<std::string> argv);
  // The driver, the tool, their library and the leak rules copied into `folder` (made
  // 0755), so that another account may run them wherever the build lies (a clone in a
  // 0700 folder); `environment` is the session's, pointed at the copies.
  struct StagedTools {
    std::string driver, cli;
    std::vector<std::string> environment;
  };
  StagedTools StageTools(const std::string& folder) const;

  std::string BlockName() const { return SharedMemoryName(space_); }
  std::string ProfilePath() const { return profileDir_ + "/Ozmira.ini"; }
  std::string LogPath() const { return profileDir_ + "/driver.log"; }

  std::string space_, profileDir_;
  // OZMIRA_NAMESPACE, OZMIRA_PROFILE_DIR, headless (DISPLAY empty), the tools' leak rules.
  std::vector<std::string> environment_;

 private:
  std::optional<std::string> savedDisplay_;  // this process's DISPLAY, given back at the end
};

}  // namespace ozmira::test
