/*
 * Defines the shared calibration state, zeroed at start, and samples the buttons into it.
 */
#include "calibration/CalibrationState.h"

#include "OzmiraDev.h"

namespace ozmira {

Calibration CalibrationState{};

// Leaves LastCenterButton alone, so IsFreshCentrePress can still compare it with the new sample.
void ReadCalibrationButtons() {
  BYTE* b = CalibrationState.CalibrationButtons;
  OZ_GetButtons(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
                &b[11], OZ_GetCurrentUser());
}

}  // namespace ozmira
