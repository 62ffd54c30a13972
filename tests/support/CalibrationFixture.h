// A calibration on the test clock: a block with a known mapping, handset 0 in use, and
// helpers that script the handset at virtual moments. A whole calibration then runs in
// milliseconds.
//
// The timeline of every calibration, in virtual milliseconds from the call:
//   300            the window opens (after the calibration's first pause) and paints
//   Tick(k)        the window's k-th tick, 1300 + 1000 k
//   Tick(k) + 250  after a tick that took a corner (its pause); the keep dialog opens
//                  here when the corner was the lower-right one
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32.h"
#include "tests/support/BlockFixture.h"

namespace ozmira::test {

inline constexpr std::uint64_t Tick(int k) { return 1300 + 1000 * static_cast<std::uint64_t>(k); }

// Bits of the button word (a pressed button reads as a clear bit).
inline constexpr int kCentreBit = 4;   // output 5 of OZ_GetButtons
inline constexpr int kDiscardBit = 9;  // output 10

class CalibrationTest : public BlockTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Back to the state of SetUp: mapping 1, 0, 1, 0, nothing pressed, raw (0, 0), levels
  // 60 and 50, no profile file, no records, the test clock at 0 — for tables of cases.
  void StartOver();
  // The test clock back at 0, without events, with a watchdog that closes the window
  // (and fails the test) when a calibration runs for more than kWatchdog.
  void StartClock();
  static constexpr std::uint64_t kWatchdog = 100000;

  // Runs `event` at virtual moment `ms` (on this thread, inside the calibration).
  void At(std::uint64_t ms, std::function<void()> event);
  // Handset `user` points at raw (x, y) from `ms` on.
  void PointAt(std::uint64_t ms, double x, double y, int user = 0);
  void Press(std::uint64_t ms, int bit = kCentreBit, int user = 0);
  void Release(std::uint64_t ms, int bit = kCentreBit, int user = 0);
  // A press that tick k sees and tick k + 1 sees released.
  void PressForTick(int k, int bit = kCentreBit, int user = 0);

  // The two corners taken by ticks 0 and 2 with the given raw readings; the button is
  // let go again at `releaseAfterLowerRight` (default: before the dialog opens). The
  // keep dialog opens at kDialogOpens.
  static constexpr std::uint64_t kDialogOpens = 1300 + 2000 + 250;
  void TakeCorners(double leftX = 100, double topY = 200, double rightX = 900, double bottomY = 800,
                   std::uint64_t releaseAfterLowerRight = 3400);

  // The mapping the block holds now.
  struct Mapping {
    double mx, bx, my, by;
  };
  Mapping MappingNow() const;
  // The value of `key` in section Settings of the profile file, "" when missing.
  std::string ProfileValue(const std::string& key) const;

  ScratchBlock& scratchBlock() { return *scratch_; }

  // The test holds a reference of its own on the library's file, as an application
  // that loaded it would, so that a calibration releasing its reference twice shows as
  // one reference too few.
  static constexpr int kTestsOwnReferences = 1;

  // The calibration window (the lowest top-level window), null when there is none.
  static HWND CalibrationWindow();
  // The keep dialog (the top-level window above the calibration window), or null.
  static HWND KeepDialog();

 private:
  ScratchBlock* scratch_ = nullptr;
  HMODULE ownReference_ = nullptr;
};

}  // namespace ozmira::test
