// The debug texts the library's calibration writes (OutputDebugStringA, each followed by
// a line feed) as it takes each corner: the one interface through which `ozmira
// calibrate` follows the calibration's phases. They are the system's own and never
// change; docs/display.md names them as what the tool relies on, and the calibration's
// test fails if the library's texts and these part.
#pragma once

#include <string_view>

namespace ozmira {

// The upper-left corner is taken; the lower-right one is awaited (also when the corners
// are asked for again after a pair that gave no mapping: then this comes once more).
inline constexpr std::string_view kUpperLeftTakenText = "DrawUpperLeftBitmap - Status OK";
// The lower-right corner is taken; the new mapping is in force and the keep dialog opens.
inline constexpr std::string_view kLowerRightTakenText = "DrawLowerRightBitmap - Status OK";

}  // namespace ozmira
