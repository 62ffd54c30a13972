// ozmira settings: list, get and set the tuning settings by their profile key names.
#include <cstdio>
#include <string>
#include <vector>

#include "include/ozmira/setting_rule.hpp"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/cli/SettingKeys.h"
#include "tools/cli/SettingSave.h"
#include "tools/common/LineText.h"

namespace ozmira::cli {
namespace {

constexpr char kCommand[] = "settings";

std::string List(bool json) {
  std::string out = json ? "{" : "";
  bool first = true;
  for (const Setting& setting : AllSettings()) {
    if (json) {
      out +=
          (first ? "\"" : ",\"") + std::string(setting.key()) + "\":" + JsonNumber(setting.get());
    } else {
      out += Printf("%-22s %-24s %s", setting.key(), setting.Text().c_str(), setting.note);
      while (out.back() == ' ') out.pop_back();
      out += "\n";
    }
    first = false;
  }
  return json ? out + "}\n" : out;
}

// Needs at least one word, which RunSettings ensures by filling in "list". The return value is 0
// to go on, or the exit status to leave with.
int CheckArguments(const Arguments& words, bool json) {
  const std::string& action = words[0];
  // The action itself is counted, so "set D0 1.5" has 3 words. An action that is not known gives
  // 0, which no real one uses.
  std::size_t wanted = action == "list" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
  if (wanted == 0) return ArgumentError(kCommand, "unknown action '" + action + "'");
  if (words.size() != wanted)
    return ArgumentError(kCommand, action == "list"  ? "list takes no more arguments"
                                   : action == "get" ? "get wants one KEY"
                                                     : "set wants KEY VALUE");
  if (json && action != "list") return ArgumentError(kCommand, "--json goes with list only");
  return 0;
}

// 0 when the set reached the profile (or XYCounterMax waits for the next save); else 1,
// after saying why.
int ReportSave(const Setting& setting, const SaveOutcome& outcome) {
  if (outcome.state != SaveOutcome::State::NotWritten) return 0;
  std::fprintf(stderr, "ozmira %s: %s is set in the block but not saved to %s: %s\n", kCommand,
               setting.key(), outcome.path.empty() ? "the profile" : outcome.path.c_str(),
               EscapedForLine(outcome.why).c_str());
  return 1;
}

// The keys the completion offers for KEY: to set, only those that can be set.
std::vector<std::string> SettingKeyWords(bool settable) {
  std::vector<std::string> words;
  for (const Setting& setting : AllSettings())
    if (!settable || setting.set) words.emplace_back(setting.key());
  return words;
}

}  // namespace

const tools::OptionTable kSettingsOptions = {
    .head =
        "usage: ozmira settings [list] [--json]\n"
        "       ozmira settings get KEY\n"
        "       ozmira settings set KEY VALUE\n"
        "Shows and changes the tuning settings in the driver's block. KEY is the key name of\n"
        "the profile file " +
        std::string(detail::kProfileFileName) +
        " (any case): D0 Mx Bx My By Cpixel ActivateCursor\n"
        "XYCounterMax RollCounterMax DistanceCounterMax SubframeInterpolation\n"
        "RotationCompensation Sleepingfactor DistanceThresh StabThresh PowerThresh CThetaX\n"
        "ClickStill ReadBufferLengthDelay, or Stabilize0 to Stabilize3 for the per-handset\n"
        "switch, which the profile does not hold.\n"
        "  list    every setting and its value (the default)\n"
        "  get     the value alone, exactly (the profile keeps six decimals only)\n"
        "  set     stores the value and saves all nineteen keys to the profile; prints\n"
        "          KEY=VALUE as the block then holds it, and exits 1 with the reason when\n"
        "          the save was refused or failed (the block keeps the value all the same).\n"
        "          XYCounterMax is saved with the next change of another setting; the six\n"
        "          read-only keys cannot be set.\n",
    .options = {{"--json", "", "with list: one JSON object instead of the lines"}},
    .tail =
        "VALUE is a finite number (1.5, -2e3) for a double, a whole number (decimal, or hex\n"
        "after 0x) for the others.\n",
    .words = tools::OwnWords::Signed,  // "-7" and "-2e3" are values
    .actions = {"list", "get", "set"},
    .wordsAfter = {{"get", SettingKeyWords(false)}, {"set", SettingKeyWords(true)}},
};

std::string SettingsJson() { return List(true); }

int RunSettings(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions(kCommand, kSettingsOptions, arguments, options)) return *status;
  const bool json = options.Has("--json");
  Arguments words = options.words;
  if (words.empty()) words.push_back("list");
  if (int status = CheckArguments(words, json)) return status;

  const Setting* setting = nullptr;
  SettingValue value;
  if (words[0] != "list") {
    setting = FindSetting(words[1]);
    if (!setting) return ArgumentError(kCommand, unknown_setting_problem(words[1]));
    if (words[0] == "set")
      if (value = read_setting_value(words[1], words[2]); !value)
        return ArgumentError(kCommand, value.problem);
  }
  if (!ConnectToDriver()) return 1;
  if (!setting) {
    std::fputs(List(json).c_str(), stdout);
    return 0;
  }
  if (words[0] != "set") {
    std::printf("%s\n", setting->Text().c_str());
    return 0;
  }
  const SaveOutcome outcome = SetAndSave(*setting, value.value);
  std::printf("%s=%s\n", setting->key(), setting->Text().c_str());
  std::fflush(stdout);
  return ReportSave(*setting, outcome);
}

}  // namespace ozmira::cli
