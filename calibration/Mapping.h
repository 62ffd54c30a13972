// The mapping from raw camera coordinates to screen pixels: computed from the two
// corners, saved when kept, restored when not.
#pragma once

namespace ozmira {

// Applies the mapping that takes the upper-left reading to (16, 16) and the lower-right
// one to (W - 16, H - 16), through the saving setters, after keeping the mapping of
// before. Returns false and changes no mapping value when the readings give no finite
// mapping (the same reading on an axis).
bool ComputeCalibration();

// Writes the mapping in force once more as the keys "Mx", "Bx", "My", "By".
void SaveCalibration();

// Puts the mapping of before back through the saving setters.
void RestoreCalibration();

}  // namespace ozmira
