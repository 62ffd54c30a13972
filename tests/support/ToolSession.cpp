/*
 * Gives each test its own namespace and profile folder and runs the driver and the tool as real
 * processes inside them. SetUp must come first: the block name, the log path and environment_ all
 * derive from the space_ it makes. Child processes get these settings through environment_, while
 * the library in this process reads them from variables set here, which TearDown removes again.
 */
#include "tests/support/ToolSession.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace ozmira::test {

void ToolSessionTest::SetUp() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter the tests within one:
  // process 4321 gets "oztool4321_0_", then "oztool4321_1_".
  space_ = "oztool" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_";
  profileDir_ = (std::filesystem::temp_directory_path() / space_).string();
  std::filesystem::create_directories(profileDir_);
  environment_ = {"OZMIRA_NAMESPACE=" + space_, "OZMIRA_PROFILE_DIR=" + profileDir_,
                  "DISPLAY=", ToolLeakRules()};
  setenv("OZMIRA_NAMESPACE", space_.c_str(), 1);
  setenv("OZMIRA_PROFILE_DIR", profileDir_.c_str(), 1);
  // Headless here too: a failed connection's box must not wait for a click.
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, which may invalidate the pointer. The optional tells an unset DISPLAY
  // from an empty one, so TearDown puts back only what was there.
  savedDisplay_ = display ? std::optional<std::string>(display) : std::nullopt;
  unsetenv("DISPLAY");
}

void ToolSessionTest::TearDown() {
  unsetenv("OZMIRA_NAMESPACE");
  unsetenv("OZMIRA_PROFILE_DIR");
  if (savedDisplay_) setenv("DISPLAY", savedDisplay_->c_str(), 1);
  shm_unlink(BlockName().c_str());
  std::filesystem::remove_all(profileDir_);
}

std::unique_ptr<ChildProcess> ToolSessionTest::StartDriver(
    const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {OZMIRA_DRIVER};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto driver = std::make_unique<ChildProcess>(argv, environment_, LogPath());
  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. The
  // driver is returned even when its block never appeared.
  EXPECT_TRUE(WaitForSharedMemory(BlockName(), 5000));
  return driver;
}

std::unique_ptr<ChildProcess> ToolSessionTest::StartCalibrationScenario() {
  return StartDriver(
      {"--rate", "200", "--scenario", OZMIRA_SOURCE_DIR "/tools/driver/scenarios/calibrate.txt"});
}

bool ToolSessionTest::DriverLogged(const std::string& text) const {
  return WaitForText(LogPath(), text, 30000) != std::string::npos;
}

void ToolSessionTest::PlantBlock(unsigned mode, long size) {
  // O_EXCL makes this fail when a block of that name already exists. The block outlives the close
  // below and goes when TearDown unlinks its name.
  int fd = shm_open(BlockName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // The umask cuts the mode given to shm_open but not this one.
  EXPECT_EQ(fchmod(fd, static_cast<mode_t>(mode)), 0);
  EXPECT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
}

std::vector<std::string> ToolSessionTest::AsUser(uid_t user, std::vector<std::string> argv) {
  if (user == 0) return argv;
  const std::string id = std::to_string(user);
  std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id,
                                     "--clear-groups"};
  argv.insert(argv.begin(), prefix.begin(), prefix.end());
  return argv;
}

ToolSessionTest::StagedTools ToolSessionTest::StageTools(const std::string& folder) const {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  // Set explicitly because create_directories obeys the umask, which could shut the other account
  // out.
  fs::permissions(folder, fs::perms(0755));
  const fs::path library = OZMIRA_LIBRARY;
  const fs::path leakRules = OZMIRA_SOURCE_DIR "/tests/end_to_end/fontconfig.supp";
  for (const fs::path& file : {fs::path(OZMIRA_DRIVER), fs::path(OZMIRA_CLI), leakRules})
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
  // Under the name the tool asks for.
  fs::copy_file(library, fs::path(folder) / OZMIRA_LIBRARY_SONAME,
                fs::copy_options::overwrite_existing);
  StagedTools staged{(fs::path(folder) / fs::path(OZMIRA_DRIVER).filename()).string(),
                     (fs::path(folder) / fs::path(OZMIRA_CLI).filename()).string(),
                     {"LD_LIBRARY_PATH=" + folder,
                      "LSAN_OPTIONS=suppressions=" + (folder / leakRules.filename()).string()}};
  // The session's own LSAN_OPTIONS is dropped so that the entry naming the copied rules is the
  // only one.
  for (const std::string& entry : environment_)
    if (!entry.starts_with("LSAN_OPTIONS=")) staged.environment.push_back(entry);
  return staged;
}

RunResult ToolSessionTest::Cli(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {OZMIRA_CLI};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, environment_);
}

}  // namespace ozmira::test
