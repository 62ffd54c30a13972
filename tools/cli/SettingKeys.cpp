#include "tools/cli/SettingKeys.h"

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

constexpr char kReadOnly[] = "read-only (the driver's)";

const SettingKey& Rule(const char* key) { return *find_setting_key(key); }

Setting Double(const char* key, double (*get)(), int (*set)(double)) {
  return {Rule(key), get, [set](double value) { set(value); }, ""};
}

Setting Integer(const char* key, int (*get)(), int (*set)(int), const char* note = "") {
  return {Rule(key), get, [set](double value) { set(static_cast<int>(value)); }, note};
}

// The six without getter or setter are read from the block through the view the
// library returned, at their own width.
template <class T>
Setting ReadOnly(const char* key, T SharedData::*field) {
  return {Rule(key), [field] { return static_cast<double>(Load(ConnectedBlock()->*field)); },
          nullptr, kReadOnly};
}

Setting Stabilize(const char* key, int index) {
  return {Rule(key), [index] { return OZ_GetStabilize(index); },
          [index](double value) { OZ_SetStabilize(static_cast<int>(value), index); },
          "not saved to the profile"};
}

}  // namespace

// Built on the first call and constant from then on, so the pointers that FindSetting hands out
// stay valid until the program exits.
const std::vector<Setting>& AllSettings() {
  static const std::vector<Setting> settings = {
      Double("D0", OZ_GetD0, OZ_SetD0),
      Double("Mx", OZ_GetMx, OZ_SetMx),
      Double("Bx", OZ_GetBx, OZ_SetBx),
      Double("My", OZ_GetMy, OZ_SetMy),
      Double("By", OZ_GetBy, OZ_SetBy),
      Double("Cpixel", OZ_GetCpixel, OZ_SetCpixel),
      Integer("ActivateCursor", OZ_GetActivateCursor, OZ_SetActivateCursor),
      Integer("XYCounterMax", OZ_GetXYCounterMax, OZ_SetXYCounterMax,
              "saved with the next change of another setting"),
      ReadOnly("RollCounterMax", &SharedData::RollCounterMax),
      ReadOnly("DistanceCounterMax", &SharedData::DistanceCounterMax),
      Integer("SubframeInterpolation", OZ_GetSubframeInterpolation, OZ_SetSubframeInterpolation),
      Integer("RotationCompensation", OZ_GetRotationCompensation, OZ_SetRotationCompensation,
              "1 for any value above 0, else 0"),
      Integer("Sleepingfactor", OZ_GetSleepingFactor, OZ_SetSleepingFactor),
      ReadOnly("DistanceThresh", &SharedData::DistanceThresh),
      Double("StabThresh", OZ_GetStabThresh, OZ_SetStabThresh),
      ReadOnly("PowerThresh", &SharedData::PowerThresh),
      ReadOnly("CThetaX", &SharedData::CThetaX),
      Integer("ClickStill", OZ_GetClickStill, OZ_SetClickStill),
      ReadOnly("ReadBufferLengthDelay", &SharedData::ReadBufferLengthDelay),
      Stabilize("Stabilize0", 0),
      Stabilize("Stabilize1", 1),
      Stabilize("Stabilize2", 2),
      Stabilize("Stabilize3", 3),
  };
  return settings;
}

std::string Setting::Text() const {
  const double value = get();
  return rule.integer ? std::to_string(static_cast<long long>(value)) : ShortestText(value);
}

bool Setting::HeldBy(std::string_view profile) const {
  const double value = get();
  return rule.integer ? detail::ProfileHolds(profile, rule.name, static_cast<int>(value))
                      : detail::ProfileHolds(profile, rule.name, value);
}

const Setting* FindSetting(std::string_view key) {
  const SettingKey* rule = find_setting_key(key);
  for (const Setting& setting : AllSettings())
    if (&setting.rule == rule) return &setting;
  return nullptr;
}

}  // namespace ozmira::cli
