// The profile file, known once for the library, the stand-in, the C++ API and the tools:
// its name, its folder, the section of the settings, the text of a value, how a value is
// found in the file's text, and whether the file holds a value. A leaf: C++17, and of
// the system only what the folder rule needs (<windows.h> on Windows).
//
// The text is read as lines ending in "\r\n", "\n" or a lone "\r" (as older systems
// wrote them). A line whose first non-blank character is '[' and that has a ']' is a
// section header naming the section between them; a line starting with ';' is a
// comment; any other line with an '=' is an entry whose key is the text before its first
// '='. Names are compared without regard to ASCII case and to blanks around them. A
// UTF-8 byte-order mark before the first line is kept and otherwise ignored.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "ascii_case.hpp"

#if defined(_WIN32)
#include "windows.hpp"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace ozmira::detail {

// The library names its file without a folder: on Windows the system puts it in the
// Windows folder, elsewhere the stand-in in ProfileFolder().
inline constexpr char kProfileFileName[] = "Ozmira.ini";
// The mutex that every save of the profile holds: a name of its own, so that no other
// program's object takes it by accident.
inline constexpr char kProfileMutexName[] = "OzmiraDev/Ozmira.ini";
inline constexpr char kSettingsSection[] = "Settings";
// The largest file the profile is read from. A profile is a few kilobytes; a larger file
// is not one, and reading it for every save would cost its host time and memory.
inline constexpr std::size_t kMostProfileBytes = 4 << 20;

#if defined(_WIN32)
// The Windows folder, where the system's profile functions put a file named without a
// folder; "" when it cannot be found.
inline std::string ProfileFolder() {
  char folder[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : "";
}
inline constexpr char kFolderSeparator = '\\';
#else
inline bool IsAbsolutePath(const char* path) { return path && path[0] == '/'; }

inline std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsolutePath(home)) return home;
  const passwd* account = getpwuid(getuid());
  return account && IsAbsolutePath(account->pw_dir) ? account->pw_dir : "";
}

// The folder of the profile files: the first of these that is set to an absolute path:
//   $OZMIRA_PROFILE_DIR, $XDG_CONFIG_HOME, $HOME/.config, the account's home + /.config
// (relative values are ignored, as the XDG rules ask); "" when there is none at all.
inline std::string ProfileFolder() {
  for (const char* variable : {"OZMIRA_PROFILE_DIR", "XDG_CONFIG_HOME"})
    if (const char* folder = std::getenv(variable); IsAbsolutePath(folder)) return folder;
  std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}
inline constexpr char kFolderSeparator = '/';
#endif

// The profile file in ProfileFolder(); "" when there is no folder.
inline std::string ProfilePath() {
  const std::string folder = ProfileFolder();
  return folder.empty() ? "" : folder + kFolderSeparator + kProfileFileName;
}

// Room for the longest finite double in fixed notation with six decimals (a sign, 309
// digits, the point, six decimals and the terminating zero: 318 bytes), so that no
// value is ever cut into a different number.
inline constexpr std::size_t kValueTextSize = 328;
static_assert(kValueTextSize >= 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 6 + 1);

using ValueTextBuffer = char[kValueTextSize];

// The value text of a setting: "%f" for a double, "%d" for an integer, always with a
// full stop, whatever the process's locale. Fixed-point with exactly six decimals,
// rounded to nearest (1.5 is "1.500000", -0.25 "-0.250000", 1e300 all 301 digits); an
// infinity is "inf" or "-inf" and every not-a-number "nan", texts that strtod reads
// back. Returns `text`. to_chars never fails here: the buffer holds every finite double
// in full.
inline const char* ComposeValueText(double value, ValueTextBuffer& text) {
  if (std::isnan(value)) return std::strcpy(text, "nan");
  const std::to_chars_result result =
      std::to_chars(text, text + kValueTextSize - 1, value, std::chars_format::fixed, 6);
  *result.ptr = '\0';
  return text;
}
// Signed decimal: "0", "7", "-7".
inline const char* ComposeValueText(std::int32_t value, ValueTextBuffer& text) {
  const std::to_chars_result result = std::to_chars(text, text + kValueTextSize - 1, value);
  *result.ptr = '\0';
  return text;
}

template <class Number>
std::string ValueText(Number value) {
  ValueTextBuffer text;
  return ComposeValueText(value, text);
}

inline bool IsProfileBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimProfileBlanks(std::string_view text) {
  while (!text.empty() && IsProfileBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsProfileBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Section and key names are the same without regard to ASCII case and blanks around them.
inline bool SameProfileName(std::string_view a, std::string_view b) {
  return SameIgnoringAsciiCase(TrimProfileBlanks(a), TrimProfileBlanks(b));
}

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the line ending at `at`: "\r\n", "\n" or a lone "\r", 0 at the end.
inline std::size_t ProfileLineEndingLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Where the first line begins: after a byte-order mark, if there is one.
inline std::size_t FirstProfileLineBegin(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

// One line of the text: [begin, contentEnd) is its content, [contentEnd, end) its ending.
struct ProfileLine {
  std::size_t begin, contentEnd, end;
};

class ProfileLines {
 public:
  explicit ProfileLines(std::string_view text) : text_(text), next_(FirstProfileLineBegin(text)) {}
  bool Next(ProfileLine& line) {
    if (next_ >= text_.size()) return false;
    std::size_t breakAt = text_.find_first_of("\r\n", next_);
    line.begin = next_;
    line.contentEnd = breakAt == std::string_view::npos ? text_.size() : breakAt;
    line.end = line.contentEnd + ProfileLineEndingLength(text_, line.contentEnd);
    next_ = line.end;
    return true;
  }
  std::string_view Content(const ProfileLine& line) const {
    return text_.substr(line.begin, line.contentEnd - line.begin);
  }

 private:
  std::string_view text_;
  std::size_t next_;
};

// The section a header line names, or nullopt for any other line.
inline std::optional<std::string_view> ProfileSectionOf(std::string_view content) {
  std::string_view trimmed = TrimProfileBlanks(content);
  std::size_t close = trimmed.find(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string_view::npos)
    return std::nullopt;
  return trimmed.substr(1, close - 1);
}

inline bool IsProfileCommentOrBlank(std::string_view content) {
  std::string_view trimmed = TrimProfileBlanks(content);
  return trimmed.empty() || trimmed.front() == ';';
}

// Where `key` of `section` stands in the text, or would be added.
struct ProfilePlace {
  bool inSection = false;            // the section is there
  std::size_t insertAt = 0;          // where a missing key goes (after the section's last entry)
  std::optional<ProfileLine> entry;  // the key's first entry
  std::size_t valueBegin = 0;        // just after its '='
};

inline ProfilePlace FindProfilePlace(std::string_view text, std::string_view section,
                                     std::string_view key) {
  ProfilePlace place;
  ProfileLines lines(text);
  ProfileLine line{};
  while (lines.Next(line)) {
    std::string_view content = lines.Content(line);
    if (std::optional<std::string_view> name = ProfileSectionOf(content)) {
      if (place.inSection) break;  // only the first section of that name counts
      place.inSection = SameProfileName(*name, section);
      place.insertAt = line.end;
      continue;
    }
    if (!place.inSection || IsProfileCommentOrBlank(content)) continue;
    place.insertAt = line.end;
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos || !SameProfileName(content.substr(0, equals), key))
      continue;
    place.entry = line;
    place.valueBegin = line.begin + equals + 1;
    break;
  }
  return place;
}

// The value of the first entry of `key` in the first section named `section`, without
// the blanks around it: the entry a write of the key changes. nullopt when there is none.
inline std::optional<std::string_view> FindProfileValue(std::string_view text,
                                                        std::string_view section,
                                                        std::string_view key) {
  const ProfilePlace place = FindProfilePlace(text, section, key);
  if (!place.entry) return std::nullopt;
  return TrimProfileBlanks(
      text.substr(place.valueBegin, place.entry->contentEnd - place.valueBegin));
}

// Whether the profile's text holds `value` for the settings' `key`, in the very text a
// save writes for it: what `ozmira settings set`, its page and Settings::save() ask of the
// file after a save. Six decimals are all the file keeps of a double, so this compares
// the texts, never the numbers.
template <class Number>
bool ProfileHolds(std::string_view text, std::string_view key, Number value) {
  const std::optional<std::string_view> saved = FindProfileValue(text, kSettingsSection, key);
  return saved && *saved == ValueText(value);
}

}  // namespace ozmira::detail
