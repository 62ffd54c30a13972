#include "platform/posix/base/profile_text.h"

#include <cstddef>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira::platform {
namespace {

using detail::FindProfilePlace;
using detail::FirstProfileLineBegin;
using detail::IsProfileBlank;
using detail::ProfileLineEndingLength;
using detail::ProfilePlace;
using detail::TrimProfileBlanks;

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view name = TrimProfileBlanks(key);
  return !TrimProfileBlanks(section).empty() && !name.empty() && !HasLineBreakOrNul(section) &&
         !HasLineBreakOrNul(key) && !HasLineBreakOrNul(value) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         name.front() != '[' && name.front() != ';';
}

// The ending of the text's first line, which new lines take; "\r\n" when it has none.
std::string_view LineEndingOf(std::string_view text) {
  std::size_t breakAt = text.find_first_of("\r\n");
  if (breakAt == std::string_view::npos) return "\r\n";
  return text.substr(breakAt, ProfileLineEndingLength(text, breakAt));
}

std::string Insert(std::string_view text, std::size_t at, std::string_view addition) {
  std::string result;
  result.reserve(text.size() + addition.size() + 2);
  result.append(text.substr(0, at));
  // The line before may be the last one of a text without a final line ending. In a
  // text of other endings, a lone "\r" at its very end is taken for an ending cut short
  // and gets only the "\n" it lacks.
  const std::string_view ending = LineEndingOf(text);
  if (at > FirstProfileLineBegin(text) && text[at - 1] != '\n') {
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

}  // namespace

std::optional<std::string> EditProfileText(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value) {
  if (!CanWrite(section, key, value)) return std::nullopt;
  const ProfilePlace place = FindProfilePlace(text, section, key);
  if (place.entry) {
    std::size_t valueBegin = place.valueBegin;
    // The blanks after '=' stay, unless the value brings blanks of its own: writing the
    // same value again must give the same line, not one with a blank more each time.
    if (value.empty() || !IsProfileBlank(value.front()))
      while (valueBegin < place.entry->contentEnd && IsProfileBlank(text[valueBegin])) ++valueBegin;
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

}  // namespace ozmira::platform
