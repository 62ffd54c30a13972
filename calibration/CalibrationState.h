// CalibrationState: the one process-wide state of the calibration, which its procedure,
// window and keep dialog share. One calibration runs at a time, on one thread; only
// Running is read by other threads.
#pragma once

#include <atomic>

#include "calibration/Pictures.h"
#include "platform/win32.h"

namespace ozmira {

// Where the calibration stands: which corner it awaits (the window shows that corner's
// arrow and instruction), or, with both taken, the keep dialog deciding.
enum class CalibrationPhase : BYTE { AwaitUpperLeft, AwaitLowerRight, Confirming };

struct Calibration {
  CalibrationPhase Phase;
  // The current handset's Power1 and Power2 were non-zero at the latest tick.
  BYTE PowerIndicator1;
  BYTE PowerIndicator2;
  // The twelve outputs of the latest OZ_GetButtons of a tick or a dialog poll.
  BYTE CalibrationButtons[12];
  // The centre button as the latest tick or dialog poll saw it.
  BYTE LastCenterButton;
  // Seconds the keep dialog announces; only the dialog counts it down.
  int KeepCountdown;
  // The keep dialog saw the fresh centre press that keeps the new mapping. This, not
  // what DialogBoxParamA returns, is the answer: a dialog whose loop ended on a quit
  // message returns a value the platform does not document (1 on some hosts).
  BYTE KeepPressSeen;
  double UpperLeftRawX, UpperLeftRawY;
  double LowerRightRawX, LowerRightRawY;
  // The mapping in force just before the new one was applied.
  double SavedMx, SavedMy, SavedBx, SavedBy;
  // The library's own module, which holds the pictures and the dialog template.
  HINSTANCE LibraryInstance;
  // The two corners gave no usable mapping and are asked for again; the window says so
  // until the next corner is taken.
  BYTE SameReadingNotice;

  // The calibration window now open, null before it is created and once it is destroyed,
  // and the pictures it draws while it is.
  HWND OpenWindow;
  CalibrationPictures Pictures;
  // Whether the reference that the window's run took on the library is still held.
  bool LibraryReferenceHeld;
  // Whether the quit message that will end the window's loop is someone else's, passed on.
  bool QuitPassedOn;
  // A calibration runs: a second OZ_Calibration meanwhile (from another thread, or from a
  // window procedure the calibration dispatches) would wreck it, and is refused.
  std::atomic<bool> Running;
};

extern Calibration CalibrationState;

// Output 5 of OZ_GetButtons is the centre ("OK") button, output 10 the button that
// discards a new calibration.
inline BYTE CentreButton() { return CalibrationState.CalibrationButtons[4]; }
inline BYTE DiscardButton() { return CalibrationState.CalibrationButtons[9]; }

// Reads the twelve button outputs of the handset in use now into CalibrationButtons.
void ReadCalibrationButtons();

// A fresh press of the centre button: released at the previous sample (a tick or a
// dialog poll, whichever came last), pressed now. A button held through several
// samples is one press.
inline bool IsFreshCentrePress() {
  return CalibrationState.LastCenterButton == 0 && CentreButton() == 1;
}

}  // namespace ozmira
