// Live readings: each returns one field exactly as the driver process last stored it,
// with one load of the field's own width.
#include "OzmiraDev.h"
#include "shared/SharedView.h"

using namespace ozmira;

extern "C" {

int OZ_GetCurrentUser() { return LoadField(&SharedData::CurrentUser); }
double OZ_GetX(int user) { return LoadUserField(&SharedData::X, user); }
double OZ_GetY(int user) { return LoadUserField(&SharedData::Y, user); }
double OZ_GetRawX(int user) { return LoadUserField(&SharedData::RawX, user); }
double OZ_GetRawY(int user) { return LoadUserField(&SharedData::RawY, user); }
double OZ_GetRoll(int user) { return LoadUserField(&SharedData::Roll, user); }
double OZ_GetDistance(int user) { return LoadUserField(&SharedData::Distance, user); }
double OZ_GetThetaX(int user) { return LoadUserField(&SharedData::ThetaX, user); }
int OZ_GetButton(int user) { return LoadUserField(&SharedData::Buttons, user); }
int OZ_GetXYCounter(int user) { return LoadUserField(&SharedData::XYCounter, user); }
int OZ_GetPower1(int user) { return LoadUserField(&SharedData::Power1, user); }
int OZ_GetPower2(int user) { return LoadUserField(&SharedData::Power2, user); }
// The byte widened without sign: 255 reads as 255.
int OZ_GetIRActive() { return LoadField(&SharedData::IRActive); }
int OZ_GetLastError() { return LoadField(&SharedData::LastError); }

}  // extern "C"
