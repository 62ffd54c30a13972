/*
 * Makes text fit for a one-line message by walking it one UTF-8 character at a time: control
 * characters and malformed bytes become backslash escapes, the rest passes unchanged. A backslash
 * passes too, so the result is for reading, not for decoding back. ShortenedForLine cuts before it
 * escapes, so its limit counts input bytes and the output may be longer.
 */
#include "tools/common/LineText.h"

#include <cstdio>

namespace ozmira {
namespace {

// The length of the well-formed UTF-8 character at the start of `text`, 0 when there is
// none: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked: `text` must not be empty.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xc0) != 0x80) return 0;
  const unsigned char second = byte(1);
  // The second byte settles what the lead leaves open: ed a0 80 would be the surrogate U+D800, and
  // f4 90 80 80 would be U+110000.
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
    return 0;
  return length;
}

void AppendHex(std::string& line, std::string_view bytes) {
  for (const char c : bytes) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
    line += hex;
  }
}

}  // namespace

std::string EscapedForLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = CharacterLength(text);
    // A malformed byte is taken alone and the walk resumes right after it, so e2 82 41 gives
    // "\xe2\x82A".
    const std::string_view character = text.substr(0, length ? length : 1);
    const auto lead = static_cast<unsigned char>(character[0]);
    const bool c1 = length == 2 && lead == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
    if (character == "\n")
      line += "\\n";
    else if (character == "\t")
      line += "\\t";
    else if (character == "\r")
      line += "\\r";
    else if (!length || lead < 0x20 || lead == 0x7f || c1)
      AppendHex(line, character);
    else
      line += character;
    text.remove_prefix(character.size());
  }
  return line;
}

std::string ShortenedForLine(std::string_view text, std::size_t most) {
  if (text.size() <= most) return EscapedForLine(text);
  // Steps back off continuation bytes: with `most` 120 and a two-byte character at 119 and 120,
  // the cut falls at 119.
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  return EscapedForLine(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace ozmira
