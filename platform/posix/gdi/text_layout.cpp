/*
 * Prepares text for drawing in two steps: ResolvePrefixes strips the ampersands, then BreakLines
 * divides what is left into lines. Both give positions in the stripped text, so DrawTextA can
 * match underlines to lines. Nothing here knows about fonts; widths come from the caller's
 * measure.
 */
#include "platform/posix/gdi/text_layout.h"

#include "platform/posix/gdi/gdi.h"

namespace ozmira::platform::gdi {

PrefixedText ResolvePrefixes(std::string_view text) {
  PrefixedText result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result.text += text[i];
      continue;
    }
    if (++i == text.size()) break;
    // The length before appending is the position the character is about to take: "a&b&&c" becomes
    // "ab&c" with position 1 underlined.
    if (text[i] != '&') result.underlined.push_back(result.text.size());
    result.text += text[i];
  }
  return result;
}

namespace {

// Breaks one paragraph [begin, end) of `text` between words.
void BreakWords(std::string_view text, std::size_t begin, std::size_t end, int width,
                const std::function<int(std::string_view)>& measure, std::vector<TextLine>& lines) {
  // The loop body runs at least once, so an empty paragraph still yields an empty line.
  std::size_t start = begin;
  do {
    std::size_t fits = std::string_view::npos;  // end of the longest run of words that fits
    std::size_t firstWordEnd = std::string_view::npos;
    for (std::size_t i = start; i <= end; ++i) {
      const bool wordEnds = (i == end || text[i] == ' ') && i > start && text[i - 1] != ' ';
      if (!wordEnds) continue;
      // Noted before the width test, so that a first word that is too wide still ends the line and
      // the loop moves on.
      if (firstWordEnd == std::string_view::npos) firstWordEnd = i;
      if (measure(text.substr(start, i - start)) > width) break;
      fits = i;
    }
    // If seven characters fit, "one two three" has word ends at 3, 7 and 13; the last is too wide,
    // so the line is [0, 7) and the next starts at 8.
    std::size_t lineEnd = fits != std::string_view::npos ? fits : firstWordEnd;
    if (lineEnd == std::string_view::npos) lineEnd = end;  // nothing but spaces
    lines.push_back({start, lineEnd});
    start = lineEnd;
    while (start < end && text[start] == ' ') ++start;
  } while (start < end);
}

}  // namespace

std::vector<TextLine> BreakLines(std::string_view text, UINT format, int width,
                                 const std::function<int(std::string_view)>& measure) {
  std::vector<TextLine> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back({0, text.size()});
    return lines;
  }
  std::size_t begin = 0;
  while (true) {
    const std::size_t newline = text.find('\n', begin);
    std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    if (end > begin && text[end - 1] == '\r' && newline != std::string_view::npos) --end;
    if (format & DT_WORDBREAK)
      BreakWords(text, begin, end, width, measure, lines);
    else
      lines.push_back({begin, end});
    // A text that ends in a newline gets a last empty line: "a\n" gives [0, 1) and [2, 2).
    if (newline == std::string_view::npos) break;
    begin = newline + 1;
  }
  return lines;
}

}  // namespace ozmira::platform::gdi
