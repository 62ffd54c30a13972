// Painting the calibration window: indicators, the arrow of the phase and its
// instruction.
#pragma once

#include "calibration/Pictures.h"
#include "platform/win32.h"

namespace ozmira {

void PaintCalibrationWindow(HWND window, const CalibrationPictures& pictures);

// Makes the instructions' font once, as the first paint of a window as wide as the
// screen will, and lets it go: the platform then has the font's file found and opened
// and the glyphs of both lines made when that paint comes.
void PrepareInstructionFont();

// One line of text, centred in the window's client area, in bold light grey, in the one
// size of both instructions.
void DrawInstruction(HWND window, HDC dc, const char* text);

}  // namespace ozmira
