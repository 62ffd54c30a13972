// The keep dialog: asks, with a countdown, whether to keep the new mapping. The
// handset answers: a fresh centre press keeps, output 10 or the countdown discards.
#pragma once

#include "platform/win32.h"

namespace ozmira {

inline constexpr INT_PTR kKeepCalibration = 1;
inline constexpr INT_PTR kDiscardCalibration = 2;

// Runs the dialog modally and returns whether it saw the fresh centre press that keeps
// the new mapping. Everything else discards: the discard button, the countdown, a quit
// message or a closed window that ended its loop, and a dialog that cannot be shown (no
// module, no template).
bool KeepCalibrationDialog();

INT_PTR CALLBACK KeepDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ozmira
