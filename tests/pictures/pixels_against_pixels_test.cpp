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
#include "tests/pictures/PinnedFonts.h"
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
    for (const char* program :
         {"ozmira-driver.exe", "ozmira.exe", "connect-without-driver.exe", "font-faces.exe"})
      ASSERT_TRUE(fs::exists(windows_ + "/" + program)) << windows_ << "/" << program;
  }

  std::vector<std::string> WineEnvironment() const {
    return {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
  }

  // A fresh Wine server for each display (its desktop stays on the display it started
  // on), with the platform's own system colours for the dialog's face and border instead
  // of the prefix's theme, and the pinned fonts in place of the pictures' families
  // (docs/pixels.md).
  void PrepareWine(const std::string& display, const PinnedFonts& fonts) const {
    std::vector<std::string> environment = WineEnvironment();
    environment.push_back("DISPLAY=" + display);
    RunProgram({wineserver_, "--kill"}, environment);
    RunProgram({wineserver_, "--wait"}, environment);
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> values = {
        {"HKCU\\Control Panel\\Colors", {"ButtonFace", "240 240 240"}},
        {"HKCU\\Control Panel\\Colors", {"WindowFrame", "100 100 100"}}};
    for (const auto& replacement : fonts.wineReplacements)
      values.push_back({"HKCU\\Software\\Wine\\Fonts\\Replacements", replacement});
    for (const auto& [key, value] : values)
      ASSERT_EQ(RunProgram({wine_, "reg", "add", key, "/v", value.first, "/d", value.second, "/f"},
                           environment)
                    .status,
                0)
          << key << " " << value.first;
  }

  // What font-faces prints on each host: the face and size given to each of the
  // pictures' fonts.
  std::vector<std::string> FontFaces(const Host& host) const {
    std::vector<std::string> argv = {OZMIRA_FONT_FACES};
    std::vector<std::string> environment = host.environment;
    if (host.name == "wine")
      argv = {wine_, windows_ + "/font-faces.exe"};
    else
      environment.push_back("OZMIRA_HEADLESS=1");
    const RunResult run = RunProgram(argv, environment);
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
      if (!line.empty())
        lines.push_back(line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    if (run.status != 0 || lines.empty())
      lines.push_back("font-faces failed with status " + std::to_string(run.status) + ": " +
                      run.err);
    return lines;
  }

  Host Wine() const {
    return {"wine",
            {wine_, windows_ + "/ozmira-driver.exe", "--scenario", std::string("Z:") + kScenario},
            {wine_, windows_ + "/ozmira.exe", "calibrate"},
            {wine_, windows_ + "/connect-without-driver.exe"},
            WineEnvironment()};
  }

  static Host Linux(const std::string& folder, const PinnedFonts& fonts) {
    return {"linux",
            {OZMIRA_DRIVER, "--scenario", kScenario},
            {OZMIRA_CLI, "calibrate"},
            {OZMIRA_CONNECT},
            {"OZMIRA_NAMESPACE=pictures" + std::to_string(getpid()),
             "OZMIRA_PROFILE_DIR=" + folder + "/profile", ToolLeakRules(), fonts.linuxEnvironment}};
  }

  std::string windows_, prefix_, wine_, wineserver_;
};

TEST_P(PixelsAgainstPixels, TheDllUnderWineDrawsWhatTheLinuxLibraryDraws) {
  const std::string size = GetParam();
  const std::string folder = windows_ + "/pictures/" + size;
  fs::create_directories(folder + "/profile");
  const PinnedFonts fonts = PinFonts(folder);
  if (!fonts.missing.empty())
    GTEST_SKIP() << "the text cannot be drawn in the same face on both hosts: " << fonts.missing;
  XvfbServer server(size);
  PrepareWine(server.display(), fonts);
  const Host wineHost = Wine(), linuxHost = Linux(folder, fonts);

  // The text is compared by layout only where both hosts draw it in the same face at the
  // same size: said first, so that a difference of the faces is not read as one of
  // layout.
  const std::vector<std::string> wineFaces = FontFaces(wineHost), linuxFaces = FontFaces(linuxHost);
  for (const std::string& line : wineFaces)
    std::printf("pixels against pixels, %s fonts: wine: %s\n", size.c_str(), line.c_str());
  for (const std::string& line : linuxFaces)
    std::printf("pixels against pixels, %s fonts: linux: %s\n", size.c_str(), line.c_str());
  std::fflush(stdout);
  EXPECT_EQ(wineFaces, linuxFaces)
      << "the hosts give the pictures' fonts different faces or sizes, so no text can be "
         "compared: the Wine prefix's font replacements or the fontconfig setup of "
      << folder << "/fonts.conf did not take";

  const Captured wine = CaptureHost(wineHost, server.display(), folder);
  const Captured linux = CaptureHost(linuxHost, server.display(), folder);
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
