// The pictures that the DLL under Wine and the Linux library draw and that are compared:
// the calibration window in each phase, the keep dialog in front of it, and the box of a
// failed connection; where each of their parts stands on a screen of a given size, and
// how a screenshot shows that a picture is complete.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ScreenLook.h"

namespace ozmira::test {

enum class PictureKind { UpperLeft, LowerRight, KeepDialog, MessageBox };

struct PictureName {
  PictureKind kind;
  const char* name;  // in file names and in the log
};

inline constexpr PictureName kPictures[] = {{PictureKind::UpperLeft, "upper-left"},
                                            {PictureKind::LowerRight, "lower-right"},
                                            {PictureKind::KeepDialog, "keep-dialog"},
                                            {PictureKind::MessageBox, "message-box"}};

// The places of the calibration's parts on a screen `width` x `height`.
struct CalibrationPlaces {
  int width, height;

  Box LeftBall() const { return {width / 2 - 100, 30, width / 2 - 69, 61}; }
  Box RightBall() const { return {width / 2 + 100, 30, width / 2 + 131, 61}; }
  Box UpperLeftArrow() const { return {10, 10, 69, 69}; }
  Box LowerRightArrow() const { return {width - 70, height - 70, width - 11, height - 11}; }
  // The band that holds the centred line of instruction: the text's own box varies with
  // the font, its middle is the screen's.
  Box InstructionBand() const { return {0, height / 2 - 40, width - 1, height / 2 + 40}; }
};

// Whether `shot` shows the picture complete: for the calibration's phases the phase's
// arrow and exactly the balls that the driver's scenario has lit by then; for the dialog
// and the box that they stand on the screen (the caller waits a moment more for their
// controls).
bool ShowsPicture(PictureKind kind, const Picture& shot);

}  // namespace ozmira::test
