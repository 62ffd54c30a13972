// The one rule for a setting's value, which `ozmira settings set`, the page of `ozmira
// view` and Settings apply alike, each refusal in the same words: the key is one of the
// profile's (in any case) or a handset's stabilization switch, not one that only the
// driver sets, and its value is a finite number for a double, a whole number that an int
// holds for the others. An infinity or a not-a-number is refused: the profile could keep
// its text, but the driver would not load it.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "detail/ascii_case.hpp"
#include "detail/profile_rule.hpp"

namespace ozmira {

// A key of the settings.
struct SettingKey {
  const char* name;   // as the profile spells it; "Stabilize0" to "Stabilize3" name the
                      // per-handset switch, which the profile does not hold
  bool integer;       // a whole number (else a double)
  bool writable;      // false for the six that the driver keeps and the library only saves
  bool saved = true;  // the profile holds it (not the switches)
};

// The nineteen keys of the profile in the order of the file, then the four switches.
inline constexpr SettingKey kSettingKeys[] = {
    {"D0", false, true},
    {"Mx", false, true},
    {"Bx", false, true},
    {"My", false, true},
    {"By", false, true},
    {"Cpixel", false, true},
    {"ActivateCursor", true, true},
    {"XYCounterMax", true, true},
    {"RollCounterMax", true, false},
    {"DistanceCounterMax", false, false},
    {"SubframeInterpolation", true, true},
    {"RotationCompensation", true, true},
    {"Sleepingfactor", true, true},
    {"DistanceThresh", false, false},
    {"StabThresh", false, true},
    {"PowerThresh", true, false},
    {"CThetaX", false, false},
    {"ClickStill", true, true},
    {"ReadBufferLengthDelay", true, false},
    {"Stabilize0", true, true, false},
    {"Stabilize1", true, true, false},
    {"Stabilize2", true, true, false},
    {"Stabilize3", true, true, false},
};

namespace detail {

// The whole text as an int: decimal, or hex after "0x"; no blanks around it.
inline std::optional<int> ParseWholeNumber(std::string_view text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (text.empty() || text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')) return std::nullopt;
  const std::string whole(text);
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(whole.c_str(), &end, hex ? 16 : 10);
  if (errno || *end || end == whole.c_str() || value < INT_MIN || value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}

// The whole text as a double ("1.5", "-2e3", "inf", "nan"), whatever the locale.
inline std::optional<double> ParseRealNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace detail

// The key of that name, compared without regard to ASCII case; null when there is none.
inline const SettingKey* find_setting_key(std::string_view name) {
  for (const SettingKey& key : kSettingKeys)
    if (detail::SameIgnoringAsciiCase(key.name, name)) return &key;
  return nullptr;
}

inline std::string unknown_setting_problem(std::string_view name) {
  return "unknown key '" + std::string(name) + "'";
}

// Why `key` may not take the value `text` names; "" when it may.
inline std::string setting_value_problem(const SettingKey& key, std::string_view text,
                                         std::optional<double> value) {
  if (!key.writable)
    return std::string(key.name) +
           " is read-only: the driver keeps it, the library only saves it to the profile";
  if (value && std::isfinite(*value)) return "";
  return std::string(key.name) + " wants " +
         (key.integer ? "a whole number from -2147483648 to 2147483647" : "a finite number") +
         ", not '" + std::string(text) + "'";
}

// A setting's value as the rule reads it from a text.
struct SettingValue {
  const SettingKey* key = nullptr;  // null for an unknown key
  double value = 0;                 // a whole number for an integer key
  std::string problem;              // why it may not be set; "" when it may
  explicit operator bool() const { return problem.empty(); }
};

inline SettingValue read_setting_value(std::string_view name, std::string_view text) {
  SettingValue result;
  result.key = find_setting_key(name);
  if (!result.key) {
    result.problem = unknown_setting_problem(name);
    return result;
  }
  std::optional<double> value;
  if (!result.key->integer)
    value = detail::ParseRealNumber(text);
  else if (const std::optional<int> whole = detail::ParseWholeNumber(text))
    value = *whole;
  result.problem = setting_value_problem(*result.key, text, value);
  if (value) result.value = *value;
  return result;
}

// The same rule for a double that a program holds: "" when the key may take it.
inline std::string setting_value_problem(const SettingKey& key, double value) {
  return setting_value_problem(key, detail::ValueText(value), value);
}

}  // namespace ozmira
