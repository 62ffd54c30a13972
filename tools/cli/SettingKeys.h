// The settings the tool shows and changes, under their profile key names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "include/ozmira/setting_rule.hpp"

namespace ozmira::cli {

struct Setting {
  const SettingKey& rule;  // its name as the profile file spells it, its kind, whether
                           // it may be set
  std::function<double()> get;
  std::function<void(double)> set;  // empty for the six that the library only saves
  const char* note;  // what the list says beside the value, "" for an ordinary setting

  const char* key() const { return rule.name; }
  bool integer() const { return rule.integer; }
  // The block's value: an integer's digits, the shortest text of a double ("1.5").
  std::string Text() const;
  // Whether a profile's text holds the block's value of the setting, as a save writes it.
  bool HeldBy(std::string_view profile) const;
};

// The nineteen profile keys in the order of the file, then the four Stabilize entries.
// Reading needs a connection (ConnectToDriver).
const std::vector<Setting>& AllSettings();

// The setting of that key, compared without regard to case; null when there is none.
const Setting* FindSetting(std::string_view key);

}  // namespace ozmira::cli
