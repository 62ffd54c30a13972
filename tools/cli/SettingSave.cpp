#include "tools/cli/SettingSave.h"

#include <optional>
#include <string_view>

#include "include/ozmira/detail/profile_rule.hpp"
#include "tools/cli/ProfileCheck.h"
#include "tools/common/SmallFile.h"

namespace ozmira::cli {
namespace {

// The profile's text, bounded as the library's own reading of it; nothing when it is not there.
std::optional<std::string> ProfileText(const std::string& path) {
  const SmallFile file = ReadSmallFile(path, detail::kMostProfileBytes);
  if (file.refusal != SmallFile::Refusal::None) return std::nullopt;
  return std::string(file.bytes.begin(), file.bytes.end());
}

// Whether the file holds what the set of `setting` saved.
bool SavedAsSet(const Setting& setting, const std::string& path) {
  const std::optional<std::string> text = ProfileText(path);
  if (!text) return false;
  if (setting.rule.saved) return setting.HeldBy(*text);
  for (const Setting& saved : AllSettings())
    if (saved.rule.saved && !saved.HeldBy(*text)) return false;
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
