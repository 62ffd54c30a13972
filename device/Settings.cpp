// Getters and setters of the tuning settings. A getter is one load of its field; a
// setter stores first and then saves all persisted settings, so that the saved text of
// the changed setting is its new value.
#include "OzmiraDev.h"
#include "device/SaveAllSettings.h"
#include "shared/SharedView.h"

using namespace ozmira;

namespace {

template <class T>
int StoreAndSave(T SharedData::*field, T value) {
  StoreField(field, value);
  return SaveAllSettings();
}

// The boolean settings hold 1 for every positive value and 0 for anything else.
std::uint8_t Reduce(int value) { return value > 0 ? 1 : 0; }

}  // namespace

extern "C" {

int OZ_GetSleepingFactor() { return LoadField(&SharedData::Sleepingfactor); }
int OZ_SetSleepingFactor(int value) { return StoreAndSave(&SharedData::Sleepingfactor, value); }
double OZ_GetD0() { return LoadField(&SharedData::D0); }
int OZ_SetD0(double value) { return StoreAndSave(&SharedData::D0, value); }
double OZ_GetMx() { return LoadField(&SharedData::Mx); }
int OZ_SetMx(double value) { return StoreAndSave(&SharedData::Mx, value); }
double OZ_GetBx() { return LoadField(&SharedData::Bx); }
int OZ_SetBx(double value) { return StoreAndSave(&SharedData::Bx, value); }
double OZ_GetMy() { return LoadField(&SharedData::My); }
int OZ_SetMy(double value) { return StoreAndSave(&SharedData::My, value); }
double OZ_GetBy() { return LoadField(&SharedData::By); }
int OZ_SetBy(double value) { return StoreAndSave(&SharedData::By, value); }
int OZ_GetActivateCursor() { return LoadField(&SharedData::ActivateCursor); }
int OZ_SetActivateCursor(int value) { return StoreAndSave(&SharedData::ActivateCursor, value); }
double OZ_GetCpixel() { return LoadField(&SharedData::Cpixel); }
int OZ_SetCpixel(double value) { return StoreAndSave(&SharedData::Cpixel, value); }
int OZ_GetXYCounterMax() { return LoadField(&SharedData::XYCounterMax); }
// Stores only: the key follows at the next save of any saving setter.
int OZ_SetXYCounterMax(int value) {
  StoreField(&SharedData::XYCounterMax, value);
  return 1;
}
int OZ_GetSubframeInterpolation() { return LoadField(&SharedData::SubframeInterpolation); }
int OZ_SetSubframeInterpolation(int value) {
  return StoreAndSave(&SharedData::SubframeInterpolation, value);
}
// The byte widened without sign: 200 reads as 200.
int OZ_GetRotationCompensation() { return LoadField(&SharedData::RotationCompensation); }
int OZ_SetRotationCompensation(int value) {
  return StoreAndSave(&SharedData::RotationCompensation, Reduce(value));
}
int OZ_GetClickStill() { return LoadField(&SharedData::ClickStill); }
int OZ_SetClickStill(int value) { return StoreAndSave(&SharedData::ClickStill, value); }
int OZ_GetStabilize(int index) { return LoadUserField(&SharedData::Stabilize, index); }
// Stabilize is no key of the profile, but its change saves the other settings too. An
// index outside 0 to 3 stores and saves nothing.
int OZ_SetStabilize(int value, int index) {
  SharedData* view = CurrentView();
  if (!view || !IsUserIndex(index)) return 1;
  Store(view->Stabilize[index], Reduce(value));
  return SaveAllSettings();
}
double OZ_GetStabThresh() { return LoadField(&SharedData::StabThresh); }
int OZ_SetStabThresh(double value) { return StoreAndSave(&SharedData::StabThresh, value); }

}  // extern "C"
