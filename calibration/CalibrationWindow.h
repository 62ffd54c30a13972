// The full-screen calibration window: arrows, instructions, signal indicators, the
// tick timer and the message loop of the calibration.
#pragma once

#include "platform/win32.h"

namespace ozmira {

inline constexpr UINT_PTR kCalibrationTimer = 202;

// What the window needs before it opens, set up while the calibration's opening pause
// runs, so that the window paints at once when it opens: a reference on the library's
// own file (LibraryInstance, null when the file cannot be loaded), the window class,
// the two arrows with their masks, the instruction font made once, and the memory of a
// frame of the screen's size, made once and let go.
void PrepareCalibrationWindow();

// Releases what PrepareCalibrationWindow set up, for a calibration that ends before its
// window opens.
void ReleasePreparedWindow();

// After PrepareCalibrationWindow: opens the window and runs the message loop until a
// quit message; returns the quit message's code. Says so and returns 0 when the
// library's own file could not be loaded. The reference on it is released exactly
// once, however the calibration ends.
int RunCalibrationWindow();

LRESULT CALLBACK CalibrationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the calibration: releases the library reference and destroys the window (when it
// still exists), which posts the quit message that ends the loop.
void CloseCalibration(HWND window);

// Called when someone else's quit message (code `code`) ended the keep dialog while
// the window was still open: that quit message is posted again once the window has
// gone, so that it, not the window's own, ends the loop and is returned; the window's
// own (code 0) is then left for the application's loop, as when no dialog was open.
void PassOnQuit(int code);

// Registers the class "OZMIRA"; a class registered by an earlier calibration serves on.
void RegisterCalibrationClass(HINSTANCE instance);

// True while `window` is the open calibration window (not yet destroyed).
bool IsCalibrationWindow(HWND window);

}  // namespace ozmira
