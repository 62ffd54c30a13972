#include "tools/cli/SettingSave.h"

#include <string_view>

#include "include/ozmira/detail/profile_rule.hpp"
#include "tools/cli/ProfileCheck.h"

namespace ozmira::cli {
namespace {

// Whether the file holds what the set of `setting` saved. The file is read by the trust
// rule of a save, bounded.
bool SavedAsSet(const Setting& setting, const std::string& path) {
  const ProfileText file = ReadProfileText(path, detail::kMostProfileBytes);
  if (!file.leftOut.empty()) return false;
  if (setting.rule.saved) return setting.HeldBy(file.text);
  for (const Setting& saved : AllSettings())
    if (saved.rule.saved && !saved.HeldBy(file.text)) return false;
  return true;
}

}  // namespace

SaveOutcome SetAndSave(const Setting& setting, double value) {
  const ProfileCheck before = CheckProfile();
  setting.set(value);
  SaveOutcome outcome;
  outcome.path = before.path;
  if (!before.problem.empty())
    outcome.why = before.problem;
  else if (std::string_view(setting.key()) == "XYCounterMax")
    outcome.state = SaveOutcome::State::Later;
  else if (!SavedAsSet(setting, before.path))
    outcome.why = "the file does not hold the new value afterwards";
  else
    outcome.state = SaveOutcome::State::Written;
  return outcome;
}

}  // namespace ozmira::cli
