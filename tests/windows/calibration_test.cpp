// The whole calibration under a real Win32 on Xvfb: the handset played by the test,
// answered by the centre button (keep), the discard button, nobody (the countdown), the
// window's close and the application's quit while the keep dialog asks; the mapping
// checked in the block and in the Windows folder's Ozmira.ini. And once through the
// tools, as a Windows user tries it: ozmira-driver.exe --scenario calibrate.txt with
// ozmira.exe calibrate; and once through the C++ API's Device::calibrate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "ozmira/ozmira.hpp"
#include "shared/FieldAccess.h"
#include "shared/SharedData.h"
#include "tests/windows/support/Beside.h"
#include "tests/windows/support/Dialogs.h"
#include "tests/windows/support/Profile.h"
#include "tests/windows/support/Programs.h"
#include "tests/windows/support/ScriptedBlock.h"

namespace ozmira::test {
namespace {

// The calibration window's class.
constexpr char kWindowClass[] = "OZMIRA";

// The corners at raw (100, 200) and (900, 800), SECONDS from the window's appearance
// (its timer ticks at 1, 2, 3 s): each press and release spans a tick, and the keep
// dialog opens at about 3.3 s; ANSWER follows at 3.9 s.
std::string CornersThen(const std::string& answer) {
  return "0 user 0\n0 power 0 60 50\n0 raw 0 100 200\n0.4 press 0 centre\n"
         "1.6 release 0 centre\n1.7 raw 0 900 800\n2.4 press 0 centre\n"
         "3.6 release 0 centre\n" +
         answer;
}

// The value of `key` in the profile file, "" when missing.
std::string ProfileValue(const std::string& key) {
  const std::string text = ReadWholeFile(ProfilePath());
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

void ExpectProfile(const char* mx, const char* bx, const char* my, const char* by) {
  EXPECT_EQ(ProfileValue("Mx"), mx);
  EXPECT_EQ(ProfileValue("Bx"), bx);
  EXPECT_EQ(ProfileValue("My"), my);
  EXPECT_EQ(ProfileValue("By"), by);
}

// The application's own window: asked to, it posts the quit message of its loop.
constexpr UINT kQuitRequest = WM_APP + 1;
constexpr int kApplicationQuitCode = 7;

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kQuitRequest) PostQuitMessage(kApplicationQuitCode);
  return DefWindowProcA(window, message, wParam, lParam);
}

class Calibration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    ASSERT_NE(OZ_Initialize(), nullptr);
    DeleteFileA(ProfilePath().c_str());
  }
  // The mapping of before: the driver's start values, also in the file.
  void StartOver() {
    Store(block_.data().Mx, 1.0);
    Store(block_.data().Bx, 0.0);
    Store(block_.data().My, 1.0);
    Store(block_.data().By, 0.0);
    DeleteFileA(ProfilePath().c_str());
  }
  void ExpectMapping(double mx, double bx, double my, double by) {
    EXPECT_EQ(OZ_GetMx(), mx);
    EXPECT_EQ(OZ_GetBx(), bx);
    EXPECT_EQ(OZ_GetMy(), my);
    EXPECT_EQ(OZ_GetBy(), by);
  }
  ScriptedBlock block_;
};

struct AnswerCase {
  const char* name;
  std::string answer;  // scenario steps from 3.9 s on
  bool kept;
  double lasts;  // at least this many seconds from the window's appearance
};

const AnswerCase kAnswerCases[] = {
    {"a fresh press of the centre button keeps", "3.9 press 0 centre\n4.3 release 0 centre\n", true,
     3.9},
    {"the discard button discards", "3.9 press 0 discard\n4.3 release 0 discard\n", false, 3.9},
    // The dialog counts down from 10 and ends with 0 about eleven seconds after opening.
    {"without an answer the countdown discards", "", false, 13.5},
};

TEST_F(Calibration, TheKeepDialogsAnswers) {
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE(c.name);
    StartOver();
    std::vector<std::string> texts;
    // What the dialog says, read from the real dialog twice a second.
    for (double at = 3.5; at < c.lasts + 1.2; at += 0.5)
      block_.At(at, [&texts] {
        if (HWND dialog = FindDialogOfThisProcess()) texts.push_back(StaticTexts(dialog));
      });
    block_.Play(CornersThen(c.answer), kWindowClass);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(OZ_Calibration(), 0);
    const double lasted = static_cast<double>(GetTickCount64() - start) / 1000.0;
    block_.Finish();
    EXPECT_GE(lasted, c.lasts);
    ASSERT_FALSE(texts.empty()) << "the keep dialog never showed";
    EXPECT_NE(texts.front().find("WITHIN THE NEXT 10 SECONDS"), std::string::npos) << texts.front();
    if (c.kept) {
      ExpectMapping(992.0 / 800, 16 - 100 * (992.0 / 800), 736.0 / 600, 16 - 200 * (736.0 / 600));
      ExpectProfile("1.240000", "-108.000000", "1.226667", "-229.333333");
    } else {
      // Put back through the saving setters: block and file hold the mapping of before.
      ExpectMapping(1, 0, 1, 0);
      ExpectProfile("1.000000", "0.000000", "1.000000", "0.000000");
    }
    if (c.lasts > 10) {
      // Counted down second by second (0 shows only as it closes).
      for (const char* text : {"WITHIN THE NEXT 5 SECONDS", "WITHIN THE NEXT 1 SECONDS"})
        EXPECT_NE(std::find_if(
                      texts.begin(), texts.end(),
                      [text](const std::string& t) { return t.find(text) != std::string::npos; }),
                  texts.end())
            << text;
    }
  }
}

TEST_F(Calibration, ClosingTheWindowWhileTheDialogAsksRestoresTheMappingOfBefore) {
  StartOver();
  block_.At(4.5,
            [] { PostMessageA(FindWindowA(kWindowClass, nullptr), WM_SYSCOMMAND, SC_CLOSE, 0); });
  block_.Play(CornersThen(""), kWindowClass);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(OZ_Calibration(), 0);
  const double lasted = static_cast<double>(GetTickCount64() - start) / 1000.0;
  block_.Finish();
  EXPECT_LT(lasted, 8.0) << "it waited for the countdown";
  ExpectMapping(1, 0, 1, 0);
  ExpectProfile("1.000000", "0.000000", "1.000000", "0.000000");
  EXPECT_EQ(FindWindowA(kWindowClass, nullptr), nullptr);
  // The window's own quit message ended the calibration's loop: none is left.
  MSG quit{};
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Calibration, AQuitFromTheApplicationWhileTheDialogAsksComesBackWithItsCode) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ApplicationWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "OzmiraTestApplication";
  RegisterClassA(&windowClass);
  HWND application = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 10, 10, nullptr,
                                     nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(application, nullptr);
  StartOver();
  block_.At(4.5, [application] { PostMessageA(application, kQuitRequest, 0, 0); });
  block_.Play(CornersThen(""), kWindowClass);

  EXPECT_EQ(OZ_Calibration(), kApplicationQuitCode);

  block_.Finish();
  ExpectMapping(1, 0, 1, 0);
  ExpectProfile("1.000000", "0.000000", "1.000000", "0.000000");
  EXPECT_EQ(FindWindowA(kWindowClass, nullptr), nullptr);
  // As when no dialog is open: the window's own quit message is left for the
  // application's loop.
  MSG quit{};
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  DestroyWindow(application);
}

TEST(CalibrationByTheTools, TheShippedScenarioRunsAWholeCalibrationAndKeepsIt) {
  DeleteFileA(ProfilePath().c_str());
  DriverProgram driver({"--rate", "200", "--scenario", BesideThisProgram("calibrate.txt")});
  RunResult run = RunProgram("ozmira.exe", {"calibrate"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(run.output,
            "new mapping in force: Mx 1.240000, Bx -108.000000, My 1.226667, By -229.333333\n");
  ExpectProfile("1.240000", "-108.000000", "1.226667", "-229.333333");
}

// The C++ API's calibration: OZ_Calibration on this thread, the watcher of the mapping and
// the discard button on a Win32 thread of its own.
TEST(CalibrationByTheCppApi, TheShippedScenarioRunsAWholeCalibrationAndKeepsIt) {
  DeleteFileA(ProfilePath().c_str());
  DriverProgram driver({"--rate", "200", "--scenario", BesideThisProgram("calibrate.txt")});
  auto device = ozmira::Device::connect();
  ASSERT_TRUE(device) << device.error().message;
  const ozmira::CalibrationResult result = device->calibrate();
  EXPECT_EQ(result.outcome, ozmira::CalibrationOutcome::kept);
  EXPECT_EQ(result.after.mx, 1.24);
  EXPECT_EQ(result.after.bx, -108.0);
  ExpectProfile("1.240000", "-108.000000", "1.226667", "-229.333333");
}

}  // namespace
}  // namespace ozmira::test
