// The settings the tool shows and changes, under their profile key names.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace ozmira::cli {

struct Setting {
  const char* key;  // as the profile file spells it; "Stabilize0" to "Stabilize3" for
                    // the per-handset switch, which the profile does not hold
  bool integer;     // an integer setting (else a double)
  std::function<double()> get;
  std::function<void(double)> set;  // empty for the six that the library only saves
  const char* note;  // what the list says beside the value, "" for an ordinary setting
};

// The nineteen profile keys in the order of the file, then the four Stabilize entries.
// Reading needs a connection (ConnectToDriver).
const std::vector<Setting>& AllSettings();

// The setting of that key, compared without regard to case; null when there is none.
const Setting* FindSetting(std::string_view key);

}  // namespace ozmira::cli
