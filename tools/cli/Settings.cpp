// ozmira settings: list, get and set the tuning settings by their profile key names.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/cli/ProfileCheck.h"
#include "tools/cli/SettingKeys.h"
#include "tools/common/LineText.h"

namespace ozmira::cli {
namespace {

constexpr char kCommand[] = "settings";

std::string ValueText(const Setting& setting) {
  double value = setting.get();
  return setting.integer ? std::to_string(static_cast<long long>(value)) : ShortestText(value);
}

std::string List(bool json) {
  std::string out = json ? "{" : "";
  bool first = true;
  for (const Setting& setting : AllSettings()) {
    if (json) {
      out += (first ? "\"" : ",\"") + std::string(setting.key) + "\":" + JsonNumber(setting.get());
    } else {
      out += Printf("%-22s %-24s %s", setting.key, ValueText(setting).c_str(), setting.note);
      while (out.back() == ' ') out.pop_back();
      out += "\n";
    }
    first = false;
  }
  return json ? out + "}\n" : out;
}

// The whole text as a number of the setting's kind; nothing when it is not one.
std::optional<double> ParseValue(const Setting& setting, const std::string& text) {
  if (!setting.integer) return ParseDouble(text);
  std::optional<int> whole = ParseInteger(text);
  return whole ? std::optional<double>(*whole) : std::nullopt;
}

// Checks a set before anything is touched; 0 when it can go ahead.
int CheckSet(const Setting& setting, const std::string& text, double& value) {
  if (!setting.set)
    return ArgumentError(kCommand, std::string(setting.key) +
                                       " is read-only: the driver keeps it, the library only "
                                       "saves it to the profile");
  std::optional<double> parsed = ParseValue(setting, text);
  // The profile could not keep an infinity or not-a-number: the driver would not load it.
  if (!parsed || !std::isfinite(*parsed))
    return ArgumentError(kCommand,
                         std::string(setting.key) + " wants " +
                             (setting.integer ? "a whole number from -2147483648 to 2147483647"
                                              : "a finite number") +
                             ", not '" + text + "'");
  value = *parsed;
  return 0;
}

int CheckArguments(const Arguments& words, bool json) {
  const std::string& action = words[0];
  std::size_t wanted = action == "list" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
  if (wanted == 0) return ArgumentError(kCommand, "unknown action '" + action + "'");
  if (words.size() != wanted)
    return ArgumentError(kCommand, action == "list"  ? "list takes no more arguments"
                                   : action == "get" ? "get wants one KEY"
                                                     : "set wants KEY VALUE");
  if (json && action != "list") return ArgumentError(kCommand, "--json goes with list only");
  return 0;
}

// Whether the profile now holds the block's value of `setting` (to its six decimals).
bool SavedAsSet(const Setting& setting, const std::string& path) {
  const std::optional<std::string> saved = SavedValue(path, setting.key);
  const std::optional<double> number = saved ? ParseDouble(*saved) : std::nullopt;
  const double value = setting.get();
  return number && std::fabs(*number - value) <= 1e-6 + 1e-12 * std::fabs(value);
}

// 0 when the set reached the profile; else 1, after saying why. The per-handset switch
// and XYCounterMax hold no key that the set saves, so for them only the checks a save
// makes first can tell.
int ReportSave(const Setting& setting, const ProfileCheck& before) {
  const std::string key = setting.key;
  std::string why = before.problem;
  if (why.empty() && !key.starts_with("Stabilize") && key != "XYCounterMax" &&
      !SavedAsSet(setting, before.path))
    why = "the file does not hold the new value afterwards";
  if (why.empty()) return 0;
  std::fprintf(stderr, "ozmira %s: %s is set in the block but not saved to %s: %s\n", kCommand,
               setting.key, before.path.empty() ? "the profile" : before.path.c_str(),
               EscapedForLine(why).c_str());
  return 1;
}

// The keys the completion offers for KEY: to set, only those that can be set.
std::vector<std::string> SettingKeyWords(bool settable) {
  std::vector<std::string> words;
  for (const Setting& setting : AllSettings())
    if (!settable || setting.set) words.emplace_back(setting.key);
  return words;
}

}  // namespace

const tools::OptionTable kSettingsOptions = {
    .head =
        "usage: ozmira settings [list] [--json]\n"
        "       ozmira settings get KEY\n"
        "       ozmira settings set KEY VALUE\n"
        "Shows and changes the tuning settings in the driver's block. KEY is the key name of\n"
        "the profile file Ozmira.ini (any case): D0 Mx Bx My By Cpixel ActivateCursor\n"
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
  double value = 0;
  if (words[0] != "list") {
    setting = FindSetting(words[1]);
    if (!setting) return ArgumentError(kCommand, "unknown key '" + words[1] + "'");
    if (words[0] == "set")
      if (int status = CheckSet(*setting, words[2], value)) return status;
  }
  if (!ConnectToDriver()) return 1;
  if (!setting) {
    std::fputs(List(json).c_str(), stdout);
    return 0;
  }
  if (words[0] != "set") {
    std::printf("%s\n", ValueText(*setting).c_str());
    return 0;
  }
  const ProfileCheck before = CheckProfile();
  setting->set(value);
  std::printf("%s=%s\n", setting->key, ValueText(*setting).c_str());
  std::fflush(stdout);
  return ReportSave(*setting, before);
}

}  // namespace ozmira::cli
