// Where DrawTextA breaks its text into lines and which characters it underlines: pure
// functions over the text and a measure of widths.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/types.h"

namespace ozmira::platform::gdi {

// The text as shown: each "&x" becomes "x" underlined and "&&" becomes "&" (a last lone
// "&" is dropped).
struct PrefixedText {
  std::string text;
  std::vector<std::size_t> underlined;  // positions in `text`, ascending
};
PrefixedText ResolvePrefixes(std::string_view text);

// A line as positions [begin, end) in the text.
struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The lines of `text` for DrawTextA's format: one line with DT_SINGLELINE, else a line per
// "\n" (a "\r" before it dropped), each broken between words with DT_WORDBREAK so that it
// fits `width` by `measure`; a word that fits no line alone keeps a line of its own.
// Spaces at a break belong to neither line.
std::vector<TextLine> BreakLines(std::string_view text, UINT format, int width,
                                 const std::function<int(std::string_view)>& measure);

}  // namespace ozmira::platform::gdi
