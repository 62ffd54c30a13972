/*
 * Plays a scripted handset to a calibration running on a virtual clock. StartOver resets the
 * block, the profile file and the clock, so a script has to be queued after it. The helpers for
 * pointing and pressing go through At and change the shared block only when their moment comes.
 */
#include "tests/support/CalibrationFixture.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/testing.h"

namespace ozmira::test {

void CalibrationTest::SetUp() {
  BlockTest::SetUp();
  scratch_ = &MakeBlock();
  ownReference_ = LoadLibraryA("OZMIRADEV.DLL");
  ASSERT_NE(ownReference_, nullptr);
  StartOver();
}

void CalibrationTest::StartOver() {
  SharedData* b = block();
  b->Mx = 1;
  b->Bx = 0;
  b->My = 1;
  b->By = 0;
  b->CurrentUser = 0;
  for (int u = 0; u < kUserCount; ++u) {
    b->Buttons[u] = 0xFFFF;  // nothing pressed
    b->Power1[u] = 60;
    b->Power2[u] = 50;
    b->RawX[u] = 0;
    b->RawY[u] = 0;
  }
  std::filesystem::remove(ProfilePath());
  ozmira::testing::StartRecording();
  StartClock();
}

void CalibrationTest::StartClock() {
  ozmira::testing::UseVirtualClock();
  // A script that never ends the calibration would otherwise tick on forever.
  At(kWatchdog, [] {
    ADD_FAILURE() << "the calibration still ran after " << kWatchdog << " virtual ms";
    // Closes all top-level windows, since the keep dialog may be open above the calibration
    // window.
    for (HWND window : ozmira::testing::TopLevelWindows()) PostMessageA(window, WM_CLOSE, 0, 0);
  });
}

void CalibrationTest::TearDown() {
  // Null when SetUp stopped at its assertion.
  if (ownReference_) FreeLibrary(ownReference_);
  ozmira::testing::UseRealClock();
  BlockTest::TearDown();
}

void CalibrationTest::At(std::uint64_t ms, std::function<void()> event) {
  ozmira::testing::ScheduleAt(ms, std::move(event));
}

void CalibrationTest::PointAt(std::uint64_t ms, double x, double y, int user) {
  SharedData* b = block();
  At(ms, [b, x, y, user] {
    b->RawX[user] = x;
    b->RawY[user] = y;
  });
}

void CalibrationTest::Press(std::uint64_t ms, int bit, int user) {
  SharedData* b = block();
  // Pressing clears the bit: with bit 4, 0xFFFF becomes 0xFFEF, and Release sets it again.
  At(ms, [b, bit, user] { b->Buttons[user] &= ~(1 << bit); });
}

void CalibrationTest::Release(std::uint64_t ms, int bit, int user) {
  SharedData* b = block();
  At(ms, [b, bit, user] { b->Buttons[user] |= 1 << bit; });
}

// For k = 0 the button is down from 1100 to 1800, so the tick at 1300 sees it pressed and the one
// at 2300 sees it released.
void CalibrationTest::PressForTick(int k, int bit, int user) {
  Press(Tick(k) - 200, bit, user);
  Release(Tick(k) + 500, bit, user);
}

// The first press spans tick 0. The handset moves at 2500, after tick 1 has seen the button up,
// and the second press at 3100 is there for tick 2 at 3300. The default release at 3400 comes
// before the dialog opens at 3550.
void CalibrationTest::TakeCorners(double leftX, double topY, double rightX, double bottomY,
                                  std::uint64_t releaseAfterLowerRight) {
  PointAt(0, leftX, topY);
  PressForTick(0);
  PointAt(Tick(1) + 200, rightX, bottomY);
  Press(Tick(2) - 200);
  Release(releaseAfterLowerRight);
}

CalibrationTest::Mapping CalibrationTest::MappingNow() const {
  const SharedData* b = block();
  return {b->Mx, b->Bx, b->My, b->By};
}

std::string CalibrationTest::ProfileValue(const std::string& key) const {
  std::istringstream lines(ReadProfile());
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Matching the "=" as well keeps a key from matching a longer one that begins with it. The
    // first match wins, whatever section it is in.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

HWND CalibrationTest::CalibrationWindow() {
  std::vector<HWND> windows = ozmira::testing::TopLevelWindows();
  return windows.empty() ? nullptr : windows.front();
}

HWND CalibrationTest::KeepDialog() {
  std::vector<HWND> windows = ozmira::testing::TopLevelWindows();
  return windows.size() < 2 ? nullptr : windows.back();
}

}  // namespace ozmira::test
