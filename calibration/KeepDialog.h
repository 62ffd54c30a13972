// The keep dialog: asks, with a countdown, whether to keep the new mapping. The
// handset answers: a fresh centre press keeps, output 10 or the countdown discards.
#pragma once

#include "platform/win32.h"

namespace ozmira {

inline constexpr INT_PTR kKeepCalibration = 1;
inline constexpr INT_PTR kDiscardCalibration = 2;

// Runs the dialog modally and returns 1 (keep), 2 (discard), or -1 when it cannot be
// shown (no module, no template); anything but 1 means discard.
INT_PTR KeepCalibrationDialog();

INT_PTR CALLBACK KeepDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ozmira
