/*
 * Splits the text of a saved profile into key and value pairs and judges whether the text, and the
 * folder around it, are what a save leaves. SavedValue and WholeSaveProblem both build on
 * ParseSettings, which is lenient, so WholeSaveProblem tests the header and the last line ending
 * itself first.
 */
#include "tests/support/SettingsFile.h"

#include <cstdlib>
#include <filesystem>

namespace ozmira::test {

Entries ParseSettings(const std::string& text) {
  Entries entries;
  std::size_t at = text.find("[Settings]\r\n");
  if (at == std::string::npos) return entries;
  // The header with its CRLF is 12 characters. A last line without CRLF still becomes an entry:
  // end is npos, and the loop then stops.
  for (at += 12; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    std::size_t equals = line.find('=');
    // A line without "=" ends up whole as both key and value, because npos + 1 wraps to 0.
    entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return entries;
}

std::string SavedValue(const std::string& text, const std::string& key) {
  for (const auto& [name, value] : ParseSettings(text))
    if (name == key) return value;
  return "(no key)";
}

std::string WholeSaveProblem(const std::string& text) {
  static const char* const kKeys[] = {"D0",
                                      "Mx",
                                      "Bx",
                                      "My",
                                      "By",
                                      "Cpixel",
                                      "ActivateCursor",
                                      "XYCounterMax",
                                      "RollCounterMax",
                                      "DistanceCounterMax",
                                      "SubframeInterpolation",
                                      "RotationCompensation",
                                      "Sleepingfactor",
                                      "DistanceThresh",
                                      "StabThresh",
                                      "PowerThresh",
                                      "CThetaX",
                                      "ClickStill",
                                      "ReadBufferLengthDelay"};
  if (text.rfind("[Settings]\r\n", 0) != 0) return "no [Settings] line first";
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
    return "the last line is cut short";
  Entries entries = ParseSettings(text);
  if (entries.size() != std::size(kKeys))
    return std::to_string(entries.size()) + " entries, not 19";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [key, value] = entries[i];
    if (key != kKeys[i]) return "entry " + std::to_string(i + 1) + " is " + key;
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // For "1.5x" strtod leaves end at the "x". An empty value would leave it at the terminator,
    // like a good number, so it needs its own test.
    if (value.empty() || *end) return key + " holds \"" + value + "\", not a number";
  }
  return "";
}

std::set<std::string> FolderListing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename());
  }
  return names;
}

std::set<std::string> SavedFolder(const std::string& name) { return {name, "." + name + ".lock"}; }

bool IsTemporaryOf(const std::string& name, const std::string& file) {
  const std::string prefix = "." + file + ".";
  // The exact length keeps prefix and suffix from overlapping: for "Ozmira.ini" it is 12 + 12 + 4
  // = 28. The 12 characters in the middle are not examined.
  return name.size() == prefix.size() + 12 + 4 && name.starts_with(prefix) &&
         name.ends_with(".tmp");
}

}  // namespace ozmira::test
