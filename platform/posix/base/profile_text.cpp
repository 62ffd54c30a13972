#include "platform/posix/base/profile_text.h"

#include <cstddef>

namespace ozmira::platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view name = Trim(key);
  return !Trim(section).empty() && !name.empty() && !HasLineBreakOrNul(section) &&
         !HasLineBreakOrNul(key) && !HasLineBreakOrNul(value) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         name.front() != '[' && name.front() != ';';
}

// The length of the line ending at `at`: "\r\n", "\n" or a lone "\r" (files written
// where that was the convention), 0 at the end of the text.
std::size_t EndingLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// One line of the text: [begin, contentEnd) is its content, [contentEnd, end) its ending.
struct Line {
  std::size_t begin, contentEnd, end;
};

// Where the first line begins: after a byte-order mark, if there is one.
std::size_t FirstLineBegin(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text), next_(FirstLineBegin(text)) {}
  bool Next(Line& line) {
    if (next_ >= text_.size()) return false;
    std::size_t breakAt = text_.find_first_of("\r\n", next_);
    line.begin = next_;
    line.contentEnd = breakAt == std::string_view::npos ? text_.size() : breakAt;
    line.end = line.contentEnd + EndingLength(text_, line.contentEnd);
    next_ = line.end;
    return true;
  }
  std::string_view Content(const Line& line) const {
    return text_.substr(line.begin, line.contentEnd - line.begin);
  }

 private:
  std::string_view text_;
  std::size_t next_;
};

// The section a header line names, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view content) {
  std::string_view trimmed = Trim(content);
  std::size_t close = trimmed.find(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string_view::npos)
    return std::nullopt;
  return trimmed.substr(1, close - 1);
}

bool IsCommentOrBlank(std::string_view content) {
  std::string_view trimmed = Trim(content);
  return trimmed.empty() || trimmed.front() == ';';
}

// The ending of the text's first line, which new lines take; "\r\n" when it has none.
std::string_view LineEndingOf(std::string_view text) {
  std::size_t breakAt = text.find_first_of("\r\n");
  if (breakAt == std::string_view::npos) return "\r\n";
  return text.substr(breakAt, EndingLength(text, breakAt));
}

std::string Insert(std::string_view text, std::size_t at, std::string_view addition) {
  std::string result;
  result.reserve(text.size() + addition.size() + 2);
  result.append(text.substr(0, at));
  // The line before may be the last one of a text without a final line ending. In a
  // text of other endings, a lone "\r" at its very end is taken for an ending cut short
  // and gets only the "\n" it lacks.
  const std::string_view ending = LineEndingOf(text);
  if (at > FirstLineBegin(text) && text[at - 1] != '\n') {
    if (text[at - 1] != '\r')
      result.append(ending);
    else if (ending != "\r" && at == text.size())
      result.append("\n");
  }
  result.append(addition);
  // A lone "\r" just before a "\n" would join it into one "\r\n" and swallow the line
  // that follows, so there the added line ends in "\r\n".
  if (addition.ends_with('\r') && at < text.size() && text[at] == '\n') result.push_back('\n');
  result.append(text.substr(at));
  return result;
}

// Where `key` of `section` stands in the text, or would be added.
struct Place {
  bool inSection = false;      // the section is there
  std::size_t insertAt = 0;    // where a missing key goes (after the section's last entry)
  std::optional<Line> entry;   // the key's first entry
  std::size_t valueBegin = 0;  // just after its '='
};

Place FindPlace(std::string_view text, std::string_view section, std::string_view key) {
  Place place;
  Lines lines(text);
  Line line{};
  while (lines.Next(line)) {
    std::string_view content = lines.Content(line);
    if (std::optional<std::string_view> name = SectionOf(content)) {
      if (place.inSection) break;  // only the first section of that name counts
      place.inSection = SameName(*name, section);
      place.insertAt = line.end;
      continue;
    }
    if (!place.inSection || IsCommentOrBlank(content)) continue;
    place.insertAt = line.end;
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos || !SameName(content.substr(0, equals), key)) continue;
    place.entry = line;
    place.valueBegin = line.begin + equals + 1;
    break;
  }
  return place;
}

}  // namespace

std::optional<std::string> EditProfileText(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value) {
  if (!CanWrite(section, key, value)) return std::nullopt;
  const Place place = FindPlace(text, section, key);
  if (place.entry) {
    std::size_t valueBegin = place.valueBegin;
    // The blanks after '=' stay, unless the value brings blanks of its own: writing the
    // same value again must give the same line, not one with a blank more each time.
    if (value.empty() || !IsBlank(value.front()))
      while (valueBegin < place.entry->contentEnd && IsBlank(text[valueBegin])) ++valueBegin;
    std::string result(text.substr(0, valueBegin));
    result.append(value);
    result.append(text.substr(place.entry->contentEnd));
    return result;
  }
  const std::string_view ending = LineEndingOf(text);
  const std::string entry = std::string(key) + "=" + std::string(value) + std::string(ending);
  // The search ended inside the section or stopped at the header after it.
  if (place.inSection) return Insert(text, place.insertAt, entry);
  std::string header = "[" + std::string(section) + "]" + std::string(ending);
  return Insert(text, text.size(), header + entry);
}

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  const Place place = FindPlace(text, section, key);
  if (!place.entry) return std::nullopt;
  return Trim(text.substr(place.valueBegin, place.entry->contentEnd - place.valueBegin));
}

}  // namespace ozmira::platform
