#include "tools/driver/LoadSavedSettings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "shared/FieldAccess.h"
#include "shared/SavedSettings.h"
#include "tools/common/LineText.h"
#include "tools/driver/Log.h"

namespace ozmira::driver {
namespace {

// The whole text as a value of the field's kind, as the library writes it: a finite
// double, or a decimal whole number within the field's range (0 to 255 for a byte).
template <class T>
std::optional<T> Parse(const std::string& text) {
  const char* end = text.data() + text.size();
  if constexpr (std::is_floating_point_v<T>) {
    T value{};
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
  } else {
    long long value = 0;
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
      return std::nullopt;
    return static_cast<T>(value);
  }
}

template <class T>
const char* Wanted() {
  if constexpr (std::is_floating_point_v<T>) return "a finite number";
  if constexpr (sizeof(T) == 1) return "a whole number from 0 to 255";
  return "a whole number";
}

}  // namespace

void LoadSavedSettings(SharedData& block, const ProfileFile& profile) {
  const std::string where = EscapedForLine(profile.path());
  if (!profile.problem().empty()) {
    Log("profile not read, the default settings: %s", EscapedForLine(profile.problem()).c_str());
    return;
  }
  if (profile.missing()) {
    Log("no profile %s yet: the default settings", where.c_str());
    return;
  }
  int loaded = 0;
  ForEachSavedSetting([&](const char* key, auto field) {
    using T = std::remove_reference_t<decltype(block.*field)>;
    const std::optional<std::string> text = profile.Value(key);
    const std::optional<T> value = text ? Parse<T>(*text) : std::nullopt;
    if (value) {
      Store(block.*field, *value);
      ++loaded;
    } else if (!text) {
      Log("profile %s: %s is missing: its default kept", where.c_str(), key);
    } else {
      Log("profile %s: %s=%s is not %s: its default kept", where.c_str(), key,
          ShortenedForLine(*text).c_str(), Wanted<T>());
    }
  });
  Log("settings from %s: %d of %d keys", where.c_str(), loaded, kSavedSettingCount);
}

}  // namespace ozmira::driver
