// The mapping from raw camera coordinates to screen pixels: computed from the two
// corners, saved when kept, restored when not.
#include "calibration/Mapping.h"

#include <cmath>

#include "OzmiraDev.h"
#include "calibration/CalibrationState.h"
#include "device/SaveAllSettings.h"

namespace ozmira {

bool ComputeCalibration() {
  Calibration& s = CalibrationState;
  s.SavedMx = OZ_GetMx();
  s.SavedMy = OZ_GetMy();
  s.SavedBx = OZ_GetBx();
  s.SavedBy = OZ_GetBy();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // The captured points land 16 pixels inside the two corners.
  const double mx = static_cast<double>(width - 32) / (s.LowerRightRawX - s.UpperLeftRawX);
  const double my = static_cast<double>(height - 32) / (s.LowerRightRawY - s.UpperLeftRawY);
  const double bx = 16 - s.UpperLeftRawX * mx;
  const double by = 16 - s.UpperLeftRawY * my;
  // The same reading on an axis has no slope; an infinite or undefined mapping would
  // send the pointer nowhere, so none is put into force.
  if (!std::isfinite(mx) || !std::isfinite(my) || !std::isfinite(bx) || !std::isfinite(by))
    return false;
  OZ_SetMx(mx);
  OZ_SetMy(my);
  OZ_SetBx(bx);
  OZ_SetBy(by);
  return true;
}

void SaveCalibration() {
  // The four keys only, with the settings' own value text; a failed write does not stop
  // the next one.
  WriteSettingKeys({"Mx", "Bx", "My", "By"});
}

void RestoreCalibration() {
  OZ_SetMx(CalibrationState.SavedMx);
  OZ_SetMy(CalibrationState.SavedMy);
  OZ_SetBx(CalibrationState.SavedBx);
  OZ_SetBy(CalibrationState.SavedBy);
}

}  // namespace ozmira
