#include "tools/cli/CalibrationChild.h"

#include "OzmiraDev.h"

namespace ozmira::cli {

// Nothing runs apart: the calibration runs in Start, to its end.
struct CalibrationChild::Process {};

CalibrationChild::CalibrationChild() : process_(std::make_unique<Process>()) {}
CalibrationChild::~CalibrationChild() = default;

bool CalibrationChild::Start(std::string&) {
  OZ_Calibration();
  return true;
}

std::vector<std::string> CalibrationChild::ReadLines(int) { return {}; }
bool CalibrationChild::TellsPhases() { return false; }
bool CalibrationChild::Ended() { return true; }
void CalibrationChild::Stop() {}

}  // namespace ozmira::cli
