// A setting's change as `ozmira settings set` and the page of `ozmira view` both make it:
// the one rule for the value first (setting_rule.hpp), then the change, then one look at
// the profile file to tell whether the save reached it.
#pragma once

#include <string>

#include "tools/cli/SettingKeys.h"

namespace ozmira::cli {

// What a change did to the profile.
struct SaveOutcome {
  enum class State {
    Written,     // the file holds the value as the save wrote it
    Later,       // XYCounterMax: saved with the next change of another setting
    NotWritten,  // the block holds the value, the file does not
  };
  State state = State::NotWritten;
  std::string path;  // the profile file; "" when there is no profile folder
  std::string why;   // for NotWritten
};

// Sets `setting` (a writable one) to `value`, which the rule let through, and looks at
// the profile afterwards. The per-handset switch is in no key: its save writes the
// nineteen keys of the file, which must then hold the block's values.
SaveOutcome SetAndSave(const Setting& setting, double value);

}  // namespace ozmira::cli
