// Mode switches: boolean bytes the driver process reads whenever it likes. No flag, no
// wait; the library never reads a switch back.
#include "OzmiraDev.h"
#include "shared/SharedView.h"

using namespace ozmira;

namespace {

// Stores the switch (nothing while unconnected) and returns what it stored.
bool SetSwitch(std::uint8_t SharedData::*field, bool on) {
  StoreField(field, static_cast<std::uint8_t>(on));
  return on;
}

}  // namespace

extern "C" {

// On only for exactly 1: 2 or 100 switch it off.
bool OZ_SetAbsolute(int value) { return SetSwitch(&SharedData::Absolute, value == 1); }
bool OZ_MoveAtBoundary(int value) { return SetSwitch(&SharedData::MoveAtBoundary, value > 0); }
bool OZ_MouseClick(int value) { return SetSwitch(&SharedData::MouseClick, value > 0); }
bool OZ_QuickClick(int value) { return SetSwitch(&SharedData::QuickClick, value > 0); }

// Returns its argument unchanged, not the stored 0 or 1.
int OZ_SetDrawBitmaps(int value) {
  SetSwitch(&SharedData::DrawBitmaps, value > 0);
  return value;
}

}  // extern "C"
