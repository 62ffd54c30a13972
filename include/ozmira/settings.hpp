// The device's tuning settings as typed values, and one save that says whether the
// profile file was written.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <OzmiraDev.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "detail/profile_file.hpp"
#include "setting_rule.hpp"

namespace ozmira {

// What a save did.
struct SaveResult {
  bool written = false;  // the profile file was replaced and holds the values saved
  std::string path;      // the profile file ("" when there is no profile folder)
  std::string problem;   // why it was not written, when it was not
  explicit operator bool() const { return written; }
};

// The settings the library has a getter and a setter for, with the types of those
// functions. Only mx, bx, my and by (screen = m * raw + b, per axis) mean something to
// the library; the others are the driver's, in the driver's units (OzmiraDev.h).
struct Settings {
  int sleeping_factor = 0;
  double d0 = 0;
  double mx = 0, bx = 0, my = 0, by = 0;
  int activate_cursor = 0;
  double cpixel = 0;
  int xy_counter_max = 0;
  int subframe_interpolation = 0;
  bool rotation_compensation = false;
  int click_still = 0;
  double stab_thresh = 0;

  bool operator==(const Settings&) const = default;

  // The settings in the block now. Zero while the process is not connected.
  static Settings read() {
    Settings s;
    s.sleeping_factor = OZ_GetSleepingFactor();
    s.d0 = OZ_GetD0();
    s.mx = OZ_GetMx();
    s.bx = OZ_GetBx();
    s.my = OZ_GetMy();
    s.by = OZ_GetBy();
    s.activate_cursor = OZ_GetActivateCursor();
    s.cpixel = OZ_GetCpixel();
    s.xy_counter_max = OZ_GetXYCounterMax();
    s.subframe_interpolation = OZ_GetSubframeInterpolation();
    s.rotation_compensation = OZ_GetRotationCompensation() != 0;
    s.click_still = OZ_GetClickStill();
    s.stab_thresh = OZ_GetStabThresh();
    return s;
  }

  // Sets the field of `key` (the profile's name of the setting, in any case) to the value
  // `text` names, by the rule of setting_rule.hpp: "" when set; else why not, in the words
  // of `ozmira settings set`, and nothing changed. The fields are the library's settings:
  // a handset's switch is Device::set_stabilize().
  std::string set(std::string_view key, std::string_view text) {
    const SettingValue value = read_setting_value(key, text);
    if (!value) return value.problem;
    for (const Field& field : Fields())
      if (field.key == std::string_view(value.key->name)) {
        std::visit([&](auto* member) { Assign(*member, value.value); }, field.member);
        return "";
      }
    return std::string(value.key->name) + " is a handset's switch, not one of these settings";
  }

  // Stores every value that differs from the block and saves all nineteen keys of the
  // profile file once more at the end (each setter of the library saves; a save with
  // nothing changed still writes the file). Then looks at the file: `written` only when
  // it was replaced and holds the texts of these values. A value that the rule of
  // setting_rule.hpp refuses (an infinity, a not-a-number) is the problem: nothing is
  // stored or saved. The library says nothing when a save is skipped (a folder another
  // user controls, a lock held for more than a second, a full disk); OZMIRA_DEBUG=1 makes
  // it say why on standard error.
  SaveResult save() const {
    SaveResult result;
    for (const Field& field : Fields())
      if (double* const* real = std::get_if<double*>(&field.member))
        if (std::string problem = setting_value_problem(*find_setting_key(field.key), **real);
            !problem.empty()) {
          result.problem = problem;
          return result;
        }
    result.path = detail::ProfilePath();
    const detail::FileIdentity before = detail::IdentityOf(result.path);
    Store();
    if (result.path.empty()) {
      result.problem = "there is no profile folder (HOME is not set)";
      return result;
    }
    if (detail::IdentityOf(result.path) == before) {
      result.problem = "the library left the file as it was (OZMIRA_DEBUG=1 tells why)";
      return result;
    }
    const std::optional<std::string> text = detail::ReadProfileText(result.path);
    if (!text) {
      result.problem = "the file cannot be read back";
      return result;
    }
    for (const Field& field : Fields()) {
      const bool held = std::visit(
          [&](auto* member) { return detail::ProfileHolds(*text, field.key, Saved(*member)); },
          field.member);
      if (held) continue;
      const auto saved = detail::FindProfileValue(*text, detail::kSettingsSection, field.key);
      result.problem =
          "the file holds " + std::string(field.key) + "=" +
          (saved ? std::string(*saved) : std::string("nothing")) + ", not " +
          std::visit([](auto* member) { return detail::ValueText(Saved(*member)); }, field.member) +
          " (another save came in between?)";
      return result;
    }
    result.written = true;
    return result;
  }

 private:
  void Store() const {
    const Settings now = read();
    // XYCounterMax only stores: the last saving setter below writes it too.
    if (xy_counter_max != now.xy_counter_max) OZ_SetXYCounterMax(xy_counter_max);
    bool saved = false;
    auto store = [&saved](auto value, auto current, int (*setter)(decltype(value))) {
      if (value == current) return;
      setter(value);
      saved = true;
    };
    store(sleeping_factor, now.sleeping_factor, OZ_SetSleepingFactor);
    store(d0, now.d0, OZ_SetD0);
    store(mx, now.mx, OZ_SetMx);
    store(bx, now.bx, OZ_SetBx);
    store(my, now.my, OZ_SetMy);
    store(by, now.by, OZ_SetBy);
    store(activate_cursor, now.activate_cursor, OZ_SetActivateCursor);
    store(cpixel, now.cpixel, OZ_SetCpixel);
    store(subframe_interpolation, now.subframe_interpolation, OZ_SetSubframeInterpolation);
    store(int{rotation_compensation}, int{now.rotation_compensation}, OZ_SetRotationCompensation);
    store(click_still, now.click_still, OZ_SetClickStill);
    store(stab_thresh, now.stab_thresh, OZ_SetStabThresh);
    // With nothing to store, one setter still saves the file.
    if (!saved) OZ_SetD0(d0);
  }

  // A setting under its profile key.
  struct Field {
    const char* key;
    std::variant<int*, double*, bool*> member;
  };
  // The value as the library saves it: a switch as 0 or 1.
  static double Saved(double value) { return value; }
  static int Saved(int value) { return value; }
  static int Saved(bool value) { return int{value}; }
  // A value the rule let through, as the library's setter takes it: a switch is on for
  // any number above 0.
  static void Assign(double& member, double value) { member = value; }
  static void Assign(int& member, double value) { member = static_cast<int>(value); }
  static void Assign(bool& member, double value) { member = value > 0; }

  // The fields under their profile keys. Through a const Settings they are only read.
  std::array<Field, 13> Fields() const {
    auto& s = const_cast<Settings&>(*this);
    return {{{"Sleepingfactor", &s.sleeping_factor},
             {"D0", &s.d0},
             {"Mx", &s.mx},
             {"Bx", &s.bx},
             {"My", &s.my},
             {"By", &s.by},
             {"ActivateCursor", &s.activate_cursor},
             {"Cpixel", &s.cpixel},
             {"XYCounterMax", &s.xy_counter_max},
             {"SubframeInterpolation", &s.subframe_interpolation},
             {"RotationCompensation", &s.rotation_compensation},
             {"ClickStill", &s.click_still},
             {"StabThresh", &s.stab_thresh}}};
  }
};

}  // namespace ozmira
