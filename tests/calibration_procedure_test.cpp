// The calibration from end to end on the test clock: corners taken on fresh presses,
// the mapping applied at once, kept or restored by the keep dialog's answer, and every
// way the calibration can end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "calibration/CalibrationState.h"
#include "calibration/Mapping.h"
#include "calibration/Procedure.h"
#include "platform/testing.h"
#include "tests/support/CalibrationFixture.h"
#include "tools/common/CalibrationTexts.h"

namespace ozmira::test {
namespace {

using ozmira::testing::LibraryReferences;
using ozmira::testing::TakeDebugTexts;
using ozmira::testing::TakeMessageBoxes;
using ozmira::testing::TopLevelWindows;
using ozmira::testing::VirtualNow;

// The worked example: a 1024 x 768 screen, corners read at (100, 200) and (900, 800).
const double kMx = 992.0 / 800.0;
const double kMy = 736.0 / 600.0;
const double kBx = 16 - 100 * kMx;
const double kBy = 16 - 200 * kMy;

class CalibrationProcedureTest : public CalibrationTest {
 protected:
  void ExpectMapping(double mx, double bx, double my, double by, const char* when) {
    Mapping m = MappingNow();
    EXPECT_EQ(m.mx, mx) << when;
    EXPECT_EQ(m.bx, bx) << when;
    EXPECT_EQ(m.my, my) << when;
    EXPECT_EQ(m.by, by) << when;
  }
  void ExpectProfileMapping(const std::string& mx, const std::string& bx, const std::string& my,
                            const std::string& by, const char* when) {
    EXPECT_EQ(ProfileValue("Mx"), mx) << when;
    EXPECT_EQ(ProfileValue("Bx"), bx) << when;
    EXPECT_EQ(ProfileValue("My"), my) << when;
    EXPECT_EQ(ProfileValue("By"), by) << when;
  }
  // After any ending: nothing left open, the library reference given back, and no quit
  // message left for the application's loop.
  void ExpectCleanEnd(const char* when) {
    EXPECT_TRUE(TopLevelWindows().empty()) << when;
    EXPECT_EQ(LibraryReferences(), kTestsOwnReferences) << when;
    MSG left{};
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE))
        << when << ": message " << left.message;
  }
};

TEST_F(CalibrationProcedureTest, WorkedExampleIsInForceWhileTheDialogAsksAndAFreshPressKeepsIt) {
  TakeCorners();
  Press(4000);
  Release(4300);
  Mapping during{};
  std::string fileDuring;
  int referencesDuring = -1;
  bool dialogOpen = false;
  At(3800, [&] {
    during = MappingNow();
    fileDuring = ProfileValue("Mx") + " " + ProfileValue("Bx") + " " + ProfileValue("My") + " " +
                 ProfileValue("By");
    referencesDuring = LibraryReferences();
    dialogOpen = KeepDialog() != nullptr;
  });

  EXPECT_EQ(OZ_Calibration(), 0);

  EXPECT_TRUE(dialogOpen);
  EXPECT_EQ(referencesDuring, kTestsOwnReferences + 1);
  EXPECT_EQ(during.mx, kMx);
  EXPECT_EQ(during.by, kBy);
  EXPECT_EQ(fileDuring, "1.240000 -108.000000 1.226667 -229.333333");
  ExpectMapping(kMx, kBx, kMy, kBy, "kept");
  EXPECT_EQ(kMx, 1.24);
  EXPECT_EQ(kBx, -108);
  ExpectProfileMapping("1.240000", "-108.000000", "1.226667", "-229.333333", "kept");
  // What `ozmira calibrate` follows the phases by: its patterns and these texts are one.
  EXPECT_EQ(TakeDebugTexts(), (std::vector<std::string>{std::string(kUpperLeftTakenText) + "\n",
                                                        std::string(kLowerRightTakenText) + "\n"}));
  EXPECT_TRUE(TakeMessageBoxes().empty());
  // The poll that saw the press ended it: about 30 ms after the press, not a tick later.
  EXPECT_GE(VirtualNow(), 4000u);
  EXPECT_LT(VirtualNow(), 4100u);
  ExpectCleanEnd("kept");
}

// How the keep dialog ends, by what the handset does once both corners are in (the
// dialog opens at kDialogOpens = 3550).
struct KeepCase {
  const char* name;
  std::uint64_t releaseLowerRight;  // when the press that took the lower-right corner ends
  std::vector<std::pair<std::uint64_t, int>> presses;  // moment, bit; each held 300 ms
  bool kept;
  std::uint64_t endsFrom, endsBefore;  // the calibration returns in this span
};

const KeepCase kKeepCases[] = {
    {"fresh centre press", 3400, {{4000, kCentreBit}}, true, 4000, 4100},
    {"discard button", 3400, {{4000, kDiscardBit}}, false, 4000, 4100},
    {"centre and discard seen by one poll: discard wins",
     3400,
     {{4000, kCentreBit}, {4000, kDiscardBit}},
     false,
     4000,
     4100},
    {"discard already held when the dialog opens", 3400, {{3500, kDiscardBit}}, false, 3570, 3640},
    {"centre held from the corner counts only after a release",
     6000,
     {{6500, kCentreBit}},
     true,
     6500,
     6600},
    // The window's tick at 5300 samples a press that began after the poll at 5290: the
    // poll at 5320 finds the centre button already seen pressed, so only the next
    // press keeps.
    {"a press the window's tick saw first does not count",
     3400,
     {{5295, kCentreBit}, {5700, kCentreBit}},
     true,
     5700,
     5760},
    {"no answer: the countdown discards about eleven seconds on", 3400, {}, false, 14500, 14650},
};

TEST_F(CalibrationProcedureTest, KeepDialogAnswers) {
  for (const KeepCase& c : kKeepCases) {
    StartOver();
    TakeCorners(100, 200, 900, 800, c.releaseLowerRight);
    for (auto [moment, bit] : c.presses) {
      Press(moment, bit);
      Release(moment + 300, bit);
    }
    EXPECT_EQ(OZ_Calibration(), 0) << c.name;
    const std::uint64_t ended = VirtualNow();
    SCOPED_TRACE(std::string(c.name) + ": ended at " + std::to_string(ended) + ", expected " +
                 std::to_string(c.endsFrom) + " to " + std::to_string(c.endsBefore) + ", " +
                 (c.kept ? "kept" : "discarded"));
    EXPECT_GE(ended, c.endsFrom);
    EXPECT_LT(ended, c.endsBefore);
    if (c.kept) {
      ExpectMapping(kMx, kBx, kMy, kBy, c.name);
      ExpectProfileMapping("1.240000", "-108.000000", "1.226667", "-229.333333", c.name);
    } else {
      // Put back through the saving setters: block and file hold the mapping of before.
      ExpectMapping(1, 0, 1, 0, c.name);
      ExpectProfileMapping("1.000000", "0.000000", "1.000000", "0.000000", c.name);
    }
    ExpectCleanEnd(c.name);
  }
}

// Closing the window by its system menu, in each phase.
struct CloseCase {
  const char* name;
  std::uint64_t closeAt;
  bool fileWritten;  // the mapping was applied (and then restored)
};

const CloseCase kCloseCases[] = {
    {"awaiting the upper-left corner", 1000, false},
    {"awaiting the lower-right corner", 2500, false},
    {"confirming, with the keep dialog open", 4000, true},
};

TEST_F(CalibrationProcedureTest, ClosingTheWindowEndsWithZeroAndTheMappingOfBefore) {
  for (const CloseCase& c : kCloseCases) {
    StartOver();
    TakeCorners();
    At(c.closeAt, [] { PostMessageA(CalibrationWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(OZ_Calibration(), 0) << c.name;
    EXPECT_LT(VirtualNow(), c.closeAt + 100) << c.name;
    ExpectMapping(1, 0, 1, 0, c.name);
    if (c.fileWritten) {
      ExpectProfileMapping("1.000000", "0.000000", "1.000000", "0.000000", c.name);
    } else {
      EXPECT_EQ(ReadProfile(), "") << c.name;
    }
    ExpectCleanEnd(c.name);
  }
}

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static int* counter = nullptr;
  if (message == WM_CREATE)
    counter = static_cast<int*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
  if (message == ozmira::testing::kTestMessage && counter) ++*counter;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(CalibrationProcedureTest, QuitPostedByTheApplicationEndsItAndComesBackWithItsCode) {
  // The application's own window keeps working while the calibration runs.
  WNDCLASSA appClass{};
  appClass.lpfnWndProc = CountingWindowProc;
  appClass.lpszClassName = "CalibrationTestApplication";
  RegisterClassA(&appClass);
  int handled = 0;
  HWND app = CreateWindowExA(0, "CalibrationTestApplication", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, &handled);
  ASSERT_NE(app, nullptr);
  PointAt(0, 100, 200);
  PressForTick(0);
  At(1900, [app] { PostMessageA(app, ozmira::testing::kTestMessage, 0, 0); });
  At(2000, [] { PostQuitMessage(7); });

  EXPECT_EQ(OZ_Calibration(), 7);

  EXPECT_EQ(handled, 1);
  EXPECT_LT(VirtualNow(), 2100u);
  ExpectMapping(1, 0, 1, 0, "quit");
  EXPECT_EQ(LibraryReferences(), kTestsOwnReferences);
  // The window's own quit message, code 0, is left for the application's loop.
  MSG quit{};
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(quit.wParam, 0u);
  DestroyWindow(app);
}

TEST_F(CalibrationProcedureTest, QuitPostedWhileTheDialogAsksDiscardsAndComesBackWithItsCode) {
  TakeCorners();
  At(4000, [] { PostQuitMessage(7); });

  EXPECT_EQ(OZ_Calibration(), 7);

  EXPECT_LT(VirtualNow(), 4100u);
  ExpectMapping(1, 0, 1, 0, "quit while asking");
  ExpectProfileMapping("1.000000", "0.000000", "1.000000", "0.000000", "quit while asking");
  EXPECT_EQ(LibraryReferences(), kTestsOwnReferences);
  EXPECT_TRUE(TopLevelWindows().empty());
  // As when no dialog is open: the window's own quit message is left for the application.
  MSG quit{};
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(quit.wParam, 0u);
}

// What ends the dialog's loop is not its answer: only the fresh centre press that the
// dialog saw keeps. Some hosts' DialogBoxParamA returns 1, the dialog's "keep", when its
// loop ends on a quit message; the same 1 from outside, with no press, must discard.
TEST_F(CalibrationProcedureTest, TheDialogsReturnValueAloneNeverKeeps) {
  TakeCorners();
  At(4000, [] { EndDialog(KeepDialog(), IDOK); });

  EXPECT_EQ(OZ_Calibration(), 0);

  EXPECT_LT(VirtualNow(), 4100u);
  ExpectMapping(1, 0, 1, 0, "ended from outside");
  ExpectProfileMapping("1.000000", "0.000000", "1.000000", "0.000000", "ended from outside");
  EXPECT_TRUE(TopLevelWindows().empty());
}

TEST_F(CalibrationProcedureTest, TwoCalibrationsInARowEachStartAfresh) {
  TakeCorners();
  Press(4000);
  Release(4300);
  EXPECT_EQ(OZ_Calibration(), 0);
  ExpectMapping(kMx, kBx, kMy, kBy, "first");
  ExpectCleanEnd("first");

  // The second one starts from the upper-left corner again and counts down from 10:
  // with no answer it restores the first one's mapping eleven seconds after opening.
  StartClock();
  TakeCorners(50, 50, 250, 150);
  Mapping during{};
  At(4000, [&] { during = MappingNow(); });
  EXPECT_EQ(OZ_Calibration(), 0);
  EXPECT_EQ(during.mx, 992.0 / 200.0);
  EXPECT_EQ(during.my, 736.0 / 100.0);
  EXPECT_GE(VirtualNow(), 14500u);
  EXPECT_LT(VirtualNow(), 14650u);
  ExpectMapping(kMx, kBx, kMy, kBy, "second, discarded");
  ExpectCleanEnd("second");
}

TEST_F(CalibrationProcedureTest, CornersWithoutAFiniteMappingAreAskedForAgain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    double leftX, topY, rightX, bottomY;
  };
  const Row rows[] = {
      {"same raw x", 100, 200, 100, 800},
      {"same raw y", 100, 200, 900, 200},
      {"the same point", 100, 200, 100, 200},
      {"a reading that is not a number", nan, 200, 900, 800},
  };
  for (const Row& row : rows) {
    StartOver();
    TakeCorners(row.leftX, row.topY, row.rightX, row.bottomY);
    bool dialogOpen = true;
    bool askingAgain = false;
    At(3700, [&] {
      dialogOpen = KeepDialog() != nullptr;
      askingAgain = CalibrationState.Phase == CalibrationPhase::AwaitUpperLeft &&
                    CalibrationState.SameReadingNotice == 1;
    });
    // The user lets go (tick 3 sees it) and tries again, properly: corners at ticks 4
    // and 6, kept at once.
    PointAt(3800, 100, 200);
    PressForTick(4);
    PointAt(Tick(5) + 200, 900, 800);
    Press(Tick(6) - 200);
    Release(Tick(6) + 100);
    Press(8000);
    Release(8300);

    EXPECT_EQ(OZ_Calibration(), 0) << row.name;
    EXPECT_FALSE(dialogOpen) << row.name;
    EXPECT_TRUE(askingAgain) << row.name;
    ExpectMapping(kMx, kBx, kMy, kBy, row.name);
    EXPECT_EQ(TakeDebugTexts().size(), 4u) << row.name;
    ExpectCleanEnd(row.name);
  }
}

TEST_F(CalibrationProcedureTest, KeepingWritesTheFourMappingKeysOnlyInTheSettingsText) {
  Connect();
  SharedData* b = block();
  b->Mx = kMx;
  b->Bx = -1e300;  // every digit of the largest values, none cut off
  b->My = std::numeric_limits<double>::quiet_NaN();
  b->By = kBy;
  SaveCalibration();
  char huge[400];
  std::snprintf(huge, sizeof huge, "%f", -1e300);  // 302 characters
  EXPECT_EQ(ReadProfile(), "[Settings]\r\nMx=1.240000\r\nBx=" + std::string(huge) +
                               "\r\nMy=nan\r\nBy=-229.333333\r\n");
}

// What the window needs is made while the opening pause runs; the window itself opens
// when the pause is over, not before.
TEST_F(CalibrationProcedureTest, TheWindowIsSetUpDuringThePauseAndOpensAfterIt) {
  int referencesDuring = -1;
  std::size_t windowsDuring = 99, windowsAfter = 0;
  bool arrowsDuring = false;
  At(299, [&] {
    referencesDuring = LibraryReferences();
    windowsDuring = TopLevelWindows().size();
    arrowsDuring =
        CalibrationState.Pictures.UpperLeftArrow && CalibrationState.Pictures.LowerRightMask;
  });
  At(301, [&] { windowsAfter = TopLevelWindows().size(); });
  At(500, [] { SendMessageA(TopLevelWindows().at(0), WM_CLOSE, 0, 0); });  // the user closes it
  EXPECT_EQ(OZ_Calibration(), 0);
  EXPECT_EQ(referencesDuring, kTestsOwnReferences + 1);
  EXPECT_TRUE(arrowsDuring);
  EXPECT_EQ(windowsDuring, 0u);
  EXPECT_EQ(windowsAfter, 1u);
  ExpectCleanEnd("closed");
  EXPECT_EQ(CalibrationState.Pictures.UpperLeftArrow, nullptr);
}

TEST_F(CalibrationProcedureTest, NoBlockEndsAtOnceAfterTheConnectionMessage) {
  scratchBlock().Remove();
  EXPECT_EQ(OZ_Calibration(), 0);
  auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Could not open file mapping - Ozmira is not running", 0), 0u);
  EXPECT_EQ(VirtualNow(), 300u);  // the first pause only: no window, no tick
  ExpectCleanEnd("no block");
}

TEST_F(CalibrationProcedureTest, LibraryFileNotFoundEndsAfterItsMessage) {
  ozmira::testing::SetLibraryLoadable(false);
  const int code = OZ_Calibration();
  ozmira::testing::SetLibraryLoadable(true);
  EXPECT_EQ(code, 0);
  auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Unable to load Library");
  EXPECT_EQ(VirtualNow(), 300u);
  ExpectCleanEnd("no library file");
}

TEST_F(CalibrationProcedureTest, ACallWhileOneRunsIsRefusedAndLeavesTheRunningOneAlone) {
  int nested = -1;
  At(1000, [&] { nested = OZ_Calibration(); });
  TakeCorners();
  Press(4000);
  Release(4300);
  EXPECT_EQ(OZ_Calibration(), 0);
  EXPECT_EQ(nested, 0);
  ExpectMapping(kMx, kBx, kMy, kBy, "kept");
  ExpectCleanEnd("nested");
}

}  // namespace
}  // namespace ozmira::test
