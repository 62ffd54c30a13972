// The identifiers of the library's resources, shared by the generator that draws them
// and the calibration that loads them.
#pragma once

namespace ozmira::resources {

inline constexpr int kLowerRightArrowBitmap = 119;
inline constexpr int kUpperLeftArrowBitmap = 121;
inline constexpr int kHandsetBitmap = 124;
inline constexpr int kRedBallIcon = 131;
inline constexpr int kKeepDialogTemplate = 115;
inline constexpr int kCountdownTextControl = 1003;

}  // namespace ozmira::resources
