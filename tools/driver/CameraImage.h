// The camera's image: a small grey-level frame, 24 x 18 pixels of one byte each (0
// black, 255 white), row by row from the top, in which every handset in view is a
// bright spot at its raw position. ImageValue1 holds the width, ImageValue2 the
// height, ImageLength the byte count (432). The camera settings shape it: exposure and
// gain scale the brightness, and grey levels below twice the threshold read as black.
#pragma once

#include <cstdint>
#include <optional>

#include "shared/SharedData.h"
#include "tools/driver/DeviceState.h"

namespace ozmira::driver {

inline constexpr int kImageWidth = 24;
inline constexpr int kImageHeight = 18;

// Draws the frame of the current raw positions into the block. When `hostileLength`
// holds a value, ImageLength receives it instead of the true byte count.
void DrawCameraImage(SharedData& block, const CameraSettings& camera,
                     std::optional<std::int32_t> hostileLength);

}  // namespace ozmira::driver
