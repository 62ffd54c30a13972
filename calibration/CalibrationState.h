// CalibrationState: the one process-wide set of variables that the calibration's
// procedure, window and keep dialog share. One calibration runs at a time, on one
// thread; nothing here is locked.
#pragma once

#include "platform/win32.h"

namespace ozmira {

struct CalibrationVariables {
  // The phase: the upper-left corner is awaited, the lower-right one, or neither (the
  // keep dialog decides). Both set at once never occurs.
  BYTE DrawUpperLeftBitmap;
  BYTE DrawLowerRightBitmap;
  // The current handset's Power1 and Power2 were non-zero at the latest tick.
  BYTE PowerIndicator1;
  BYTE PowerIndicator2;
  // The twelve outputs of the latest OZ_GetButtons of a tick or a dialog poll.
  BYTE CalibrationButtons[12];
  // The centre button as the latest tick or dialog poll saw it.
  BYTE LastCenterButton;
  // Seconds the keep dialog announces; only the dialog counts it down.
  int KeepCountdown;
  double UpperLeftRawX, UpperLeftRawY;
  double LowerRightRawX, LowerRightRawY;
  // The mapping in force just before the new one was applied.
  double SavedMx, SavedMy, SavedBx, SavedBy;
  // The library's own module, which holds the pictures and the dialog template.
  HINSTANCE LibraryInstance;
  // The two corners gave no usable mapping and are asked for again; the window says so
  // until the next corner is taken.
  BYTE SameReadingNotice;
};

extern CalibrationVariables CalibrationState;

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
