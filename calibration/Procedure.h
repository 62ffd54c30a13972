// The calibration's logic: reset, and the once-a-second tick that takes the two
// corners and has the mapping computed from them kept or restored.
#pragma once

#include "platform/win32.h"

namespace ozmira {

// Connects afresh (OZ_Initialize) and puts CalibrationState at the start of a
// calibration: phase AwaitUpperLeft, no indicators, nothing pressed, countdown 10.
// Returns false when no block was found (the user has been told), so that the
// calibration can end before showing anything.
bool ResetCalibration();

// One tick of the calibration window (its timer, or any timer message it receives):
// reads the buttons, takes a corner on a fresh centre press, and after the second
// corner applies the mapping, runs the keep dialog, keeps or restores, and closes the
// window. Refreshes the signal indicators on the window's own timer.
void CalibrationTick(HWND window, UINT_PTR timerId);
}  // namespace ozmira
