// The library's pictures, drawn from shapes: the corner arrows of the calibration window,
// the handset of the keep dialog and the signal-indicator ball.
#pragma once

#include "resources/generator/Canvas.h"

namespace ozmira::resources {

// The transparent background of the arrows: the pixel colour that the window leaves out.
inline constexpr int kNavy[3] = {0, 0, 128};

enum class Corner { UpperLeft, LowerRight };

// 60 x 60, opaque: an orange arrow, light at its tip and darker towards its tail, on navy,
// its tip in `corner`. No pixel of the arrow is navy.
Canvas DrawArrow(Corner corner);

// 90 x 209, opaque: the handset standing upright on a light beige background.
Canvas DrawHandset();

// size x size, transparent around a glossy red ball.
Canvas DrawBall(int size);

}  // namespace ozmira::resources
