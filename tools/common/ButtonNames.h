// The handset's buttons by name, as the public C++ header gives them: one table for the
// driver's scenarios, `ozmira events` and `ozmira query`, and every application, so that
// a name means the same button everywhere.
#pragma once

#include <optional>
#include <string_view>

#include "include/ozmira/values.hpp"

namespace ozmira {

using ButtonName = ButtonInfo;
inline constexpr const auto& kButtonNames = kButtons;

// The button a name stands for; "center" is taken for "centre".
inline std::optional<ButtonName> FindButton(std::string_view name) {
  const std::optional<Button> button = button_named(name);
  if (!button) return std::nullopt;
  return info(*button);
}

}  // namespace ozmira
