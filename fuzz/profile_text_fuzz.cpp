// The profile editing on any existing file text and any section, key and value: the edit
// either refuses arguments that cannot be written as one line, or gives a text in which
// a reader finds the key with the new value and every other line is byte for byte what
// it was. The reader and the line comparison here are written from the file format
// alone, not from the editor.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/base/profile_text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "profile edit: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A line as a reader sees it: its content and its ending ("\n", "\r\n", a lone "\r", or
// "" at the end of the text).
struct TextLine {
  std::string_view content, ending;
  bool operator==(const TextLine&) const = default;
};

std::string_view Body(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
             ? text.substr(kByteOrderMark.size())
             : text;
}

std::vector<TextLine> SplitLines(std::string_view text) {
  std::vector<TextLine> lines;
  for (std::string_view rest = Body(text); !rest.empty();) {
    std::size_t contentEnd = std::min(rest.find_first_of("\r\n"), rest.size());
    std::size_t end = contentEnd == rest.size()              ? contentEnd
                      : rest.substr(contentEnd, 2) == "\r\n" ? contentEnd + 2
                                                             : contentEnd + 1;
    lines.push_back({rest.substr(0, contentEnd), rest.substr(contentEnd, end - contentEnd)});
    rest.remove_prefix(end);
  }
  return lines;
}

std::optional<std::string_view> SectionName(std::string_view content) {
  std::string_view trimmed = Trim(content);
  std::size_t close = trimmed.find(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string_view::npos)
    return std::nullopt;
  return trimmed.substr(1, close - 1);
}

bool IsEntry(std::string_view content) {
  std::string_view trimmed = Trim(content);
  return !SectionName(content) && !trimmed.empty() && trimmed.front() != ';' &&
         content.find('=') != std::string_view::npos;
}

std::string_view EntryKey(std::string_view content) { return content.substr(0, content.find('=')); }

// What a reader returns for the key: the value of its first entry in the first section
// of that name, blanks around it dropped.
std::optional<std::string_view> ReadBack(std::string_view text, std::string_view section,
                                         std::string_view key) {
  bool inSection = false, seenSection = false;
  for (const TextLine& line : SplitLines(text)) {
    if (std::optional<std::string_view> name = SectionName(line.content)) {
      if (seenSection) return std::nullopt;
      inSection = seenSection = SameName(*name, section);
    } else if (inSection && IsEntry(line.content) && SameName(EntryKey(line.content), key)) {
      return Trim(line.content.substr(line.content.find('=') + 1));
    }
  }
  return std::nullopt;
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The arguments the editor documents as impossible to write as one line.
bool CannotBeWritten(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view name = Trim(key);
  return HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value) ||
         Trim(section).empty() || name.empty() || section.find(']') != std::string_view::npos ||
         key.find('=') != std::string_view::npos || name.front() == '[' || name.front() == ';';
}

bool IsEnding(std::string_view ending) {
  return ending == "\n" || ending == "\r\n" || ending == "\r";
}

// Lines the edit may have added: the entry of the key, after a header of the section
// when the section was missing.
void CheckAddedLines(const std::vector<TextLine>& added, std::string_view section,
                     std::string_view key) {
  Check(added.size() == 1 || added.size() == 2, "not one entry or a header and an entry added");
  if (added.size() == 2) {
    std::optional<std::string_view> name = SectionName(added[0].content);
    Check(name && SameName(*name, section) && IsEnding(added[0].ending), "added header is wrong");
  }
  const TextLine& entry = added.back();
  Check(IsEntry(entry.content) && EntryKey(entry.content) == key && IsEnding(entry.ending),
        "added entry is wrong");
}

// Every line of the old text is in the new one unchanged, around one replaced entry of
// the key or one or two added lines. The last line of a text without a final line
// ending may gain one, and a last lone "\r" the "\n" after it (only its ending changes).
// A text that already held the value stays as it was.
void CheckOtherLinesKept(std::string_view before, std::string_view after, std::string_view section,
                         std::string_view key) {
  Check((before.substr(0, 3) == kByteOrderMark) == (after.substr(0, 3) == kByteOrderMark),
        "byte-order mark changed");
  if (before == after) return;  // the key held the value already
  std::vector<TextLine> old = SplitLines(before), now = SplitLines(after);
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
  std::vector<TextLine> removed(old.begin() + prefix, old.end() - suffix);
  std::vector<TextLine> added(now.begin() + prefix, now.end() - suffix);
  Check(removed.size() <= 1, "more than one old line changed");
  if (removed.size() == 1 && added.size() == 1) {
    // The entry's own spelling of the key and its line ending stay.
    Check(IsEntry(removed[0].content) && IsEntry(added[0].content) &&
              EntryKey(added[0].content) == EntryKey(removed[0].content) &&
              added[0].ending == removed[0].ending,
          "a replaced line is not the key's entry with its ending kept");
    return;
  }
  if (removed.size() == 1) {
    Check(prefix + 1 == old.size() && (removed[0].ending.empty() || removed[0].ending == "\r"),
          "a line other than an unfinished last line changed");
    Check(!added.empty() && added[0].content == removed[0].content && IsEnding(added[0].ending) &&
              added[0].ending.starts_with(removed[0].ending),
          "the unfinished last line changed more than its ending");
    added.erase(added.begin());
  }
  CheckAddedLines(added, section, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(40);
  const std::string key = input.ConsumeRandomLengthString(40);
  const std::string value = input.ConsumeRandomLengthString(80);
  const std::string text = input.ConsumeRemainingBytesAsString();

  Check(ozmira::platform::FindProfileValue(text, section, key) == ReadBack(text, section, key),
        "the driver's reader finds another value than a reader does");
  std::optional<std::string> edited = ozmira::platform::EditProfileText(text, section, key, value);
  if (!edited) {
    Check(CannotBeWritten(section, key, value), "writable arguments refused");
    return 0;
  }
  Check(!CannotBeWritten(section, key, value), "unwritable arguments taken");
  std::optional<std::string_view> back = ReadBack(*edited, section, key);
  Check(back && *back == Trim(value), "the key does not read back with the new value");
  CheckOtherLinesKept(text, *edited, section, key);
  Check(ozmira::platform::EditProfileText(*edited, section, key, value) == edited,
        "a second identical edit changed the text");
  return 0;
}
