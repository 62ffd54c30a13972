// Pixels against pixels: the same pictures drawn by the DLL through Wine's GDI and USER
// and by the Linux library through our stand-in, on one Xvfb screen per size, compared
// (tests/pictures/Compare.h). The screenshots and the differences marked on them stay in
// <Windows build>/pictures/<size>/, one folder per architecture; the result of each
// picture is one line of the log.
//
// Needs the Windows programs of one architecture (OZMIRA_WINDOWS_BUILD_DIR) and a Wine
// prefix that runs them (OZMIRA_WINE_PREFIX), as scripts/windows-test.sh provides them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/pictures/Capture.h"
#include "tests/pictures/Compare.h"
#include "tests/support/Png.h"
#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

const char kScenario[] = OZMIRA_SOURCE_DIR "/tests/pictures/pictures.txt";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The program `name` on PATH, or "".
std::string OnPath(const std::string& name) {
  std::istringstream path(Environment("PATH"));
  for (std::string folder; std::getline(path, folder, ':');)
    if (access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  return "";
}

class PixelsAgainstPixels : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    windows_ = Environment("OZMIRA_WINDOWS_BUILD_DIR");
    prefix_ = Environment("OZMIRA_WINE_PREFIX");
    wine_ = OnPath("wine");
    wineserver_ = OnPath("wineserver");
    ASSERT_FALSE(wine_.empty() || wineserver_.empty())
        << "Wine is not installed (scripts/setup.sh installs wine and wine32:i386)";
    ASSERT_FALSE(windows_.empty() || prefix_.empty())
        << "OZMIRA_WINDOWS_BUILD_DIR and OZMIRA_WINE_PREFIX name the Windows programs and the "
           "Wine prefix: run scripts/windows-test.sh";
    for (const char* program : {"ozmira-driver.exe", "ozmira.exe", "connect-without-driver.exe"})
      ASSERT_TRUE(fs::exists(windows_ + "/" + program)) << windows_ << "/" << program;
  }

  std::vector<std::string> WineEnvironment() const {
    return {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
  }

  // A fresh Wine server for each display (its desktop stays on the display it started
  // on), with the platform's own system colours for the dialog's face and border instead
  // of the prefix's theme (docs/pixels.md).
  void PrepareWine(const std::string& display) const {
    std::vector<std::string> environment = WineEnvironment();
    environment.push_back("DISPLAY=" + display);
    RunProgram({wineserver_, "--kill"}, environment);
    RunProgram({wineserver_, "--wait"}, environment);
    for (const auto& [name, value] :
         {std::pair{"ButtonFace", "240 240 240"}, std::pair{"WindowFrame", "100 100 100"}})
      ASSERT_EQ(RunProgram({wine_, "reg", "add", "HKCU\\Control Panel\\Colors", "/v", name, "/d",
                            value, "/f"},
                           environment)
                    .status,
                0);
  }

  Host Wine() const {
    return {"wine",
            {wine_, windows_ + "/ozmira-driver.exe", "--scenario", std::string("Z:") + kScenario},
            {wine_, windows_ + "/ozmira.exe", "calibrate"},
            {wine_, windows_ + "/connect-without-driver.exe"},
            WineEnvironment()};
  }

  static Host Linux(const std::string& folder) {
    return {"linux",
            {OZMIRA_DRIVER, "--scenario", kScenario},
            {OZMIRA_CLI, "calibrate"},
            {OZMIRA_CONNECT},
            {"OZMIRA_NAMESPACE=pictures" + std::to_string(getpid()),
             "OZMIRA_PROFILE_DIR=" + folder + "/profile", ToolLeakRules()}};
  }

  std::string windows_, prefix_, wine_, wineserver_;
};

TEST_P(PixelsAgainstPixels, TheDllUnderWineDrawsWhatTheLinuxLibraryDraws) {
  const std::string size = GetParam();
  const std::string folder = windows_ + "/pictures/" + size;
  fs::create_directories(folder + "/profile");
  XvfbServer server(size);
  PrepareWine(server.display());
  const Captured wine = CaptureHost(Wine(), server.display(), folder);
  const Captured linux = CaptureHost(Linux(folder), server.display(), folder);
  for (const Captured* host : {&wine, &linux})
    for (const std::string& problem : host->problems) ADD_FAILURE() << size << ": " << problem;

  for (const PictureName& picture : kPictures) {
    auto w = wine.pictures.find(picture.name), l = linux.pictures.find(picture.name);
    if (w == wine.pictures.end() || l == linux.pictures.end()) continue;
    const std::string file = folder + "/" + picture.name;
    WritePng(file + "-wine.png", w->second.width, w->second.height, w->second.pixels);
    WritePng(file + "-linux.png", l->second.width, l->second.height, l->second.pixels);
    const Comparison c = ComparePictures(picture.kind, w->second, l->second);
    WritePng(file + "-differences.png", c.marked.width, c.marked.height, c.marked.pixels);
    std::printf("pixels against pixels, %s %s: %s: %s\n", size.c_str(), picture.name,
                c.differences.empty() ? "same" : "DIFFERENT", c.summary.c_str());
    std::fflush(stdout);
    for (const std::string& difference : c.differences)
      ADD_FAILURE() << size << " " << picture.name << ": " << difference;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PixelsAgainstPixels, ::testing::Values("1024x768", "1920x1080"),
                         [](const auto& screen) { return std::string(screen.param); });

}  // namespace
}  // namespace ozmira::test
