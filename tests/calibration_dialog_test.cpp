// The keep dialog's countdown, seen through its countdown text, and its deafness to
// keyboard and close requests: only the handset answers it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OzmiraDev.h"
#include "calibration/CalibrationState.h"
#include "calibration/KeepDialog.h"
#include "calibration/Pictures.h"
#include "platform/testing.h"
#include "tests/support/CalibrationFixture.h"

namespace ozmira::test {
namespace {

using ozmira::testing::VirtualNow;

constexpr int kCountdownText = 1003;

// Every text the countdown control is given, with its virtual moment.
std::vector<std::pair<std::uint64_t, std::string>> texts;
WNDPROC countdownProc = nullptr;

LRESULT CALLBACK WatchCountdown(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT)
    texts.emplace_back(VirtualNow(), reinterpret_cast<const char*>(lParam));
  return countdownProc(control, message, wParam, lParam);
}

class CalibrationDialogTest : public CalibrationTest {
 protected:
  void TearDown() override {
    texts.clear();
    countdownProc = nullptr;
    CalibrationTest::TearDown();
  }
};

TEST_F(CalibrationDialogTest, CountdownRunsFromTenToZeroAndKeyboardCannotAnswer) {
  TakeCorners();
  std::string opening;
  At(kDialogOpens + 1, [&] {
    HWND control = GetDlgItem(KeepDialog(), kCountdownText);
    opening = ozmira::testing::WindowText(control);
    countdownProc = ozmira::testing::ReplaceWindowProcedure(control, WatchCountdown);
  });
  // Enter, Escape and a close request reach the dialog and change nothing.
  At(4000, [] { ozmira::testing::DeliverInput(KeepDialog(), WM_KEYDOWN, VK_RETURN, 0); });
  At(4500, [] { ozmira::testing::DeliverInput(KeepDialog(), WM_KEYDOWN, VK_ESCAPE, 0); });
  At(5000, [] { PostMessageA(KeepDialog(), WM_CLOSE, 0, 0); });
  At(5000, [] { PostMessageA(KeepDialog(), WM_SYSCOMMAND, SC_CLOSE, 0); });

  EXPECT_EQ(OZ_Calibration(), 0);

  EXPECT_EQ(opening, "WITHIN THE NEXT 10 SECONDS");
  std::vector<std::pair<std::uint64_t, std::string>> expected;
  for (int k = 1; k <= 11; ++k)
    expected.emplace_back(kDialogOpens + 1000 * static_cast<std::uint64_t>(k),
                          "WITHIN THE NEXT " + std::to_string(11 - k) + " SECONDS");
  EXPECT_EQ(texts, expected);
  // It closed in the tick that wrote 0, about eleven seconds after opening: discarded.
  EXPECT_GE(VirtualNow(), kDialogOpens + 11000);
  EXPECT_LT(VirtualNow(), kDialogOpens + 11100);
  EXPECT_EQ(MappingNow().mx, 1);
}

// A null instance names the application's own file: nothing of the calibration's may
// come from there.
TEST_F(CalibrationDialogTest, WithoutTheLibrarysModuleNoTemplateOrPictureIsLookedFor) {
  CalibrationState.LibraryInstance = nullptr;
  EXPECT_FALSE(KeepCalibrationDialog());
  EXPECT_EQ(LoadBitmapResource(nullptr, 121), nullptr);
  EXPECT_TRUE(ozmira::testing::TopLevelWindows().empty());
}

}  // namespace
}  // namespace ozmira::test
