/*
 * Turns command-line text into values, and values into text for the console or for JSON. The
 * parsers answer with an empty optional when the text is no good, so a caller can tell bad input
 * from a real zero. Whole and real numbers go to the helpers in the detail namespace, while hex is
 * read here one character at a time. JsonNumber builds on ShortestText and differs from it only
 * for values that are not finite.
 */
#include "tools/cli/Formats.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "include/ozmira/setting_rule.hpp"

namespace ozmira::cli {
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit. The cast to unsigned char matters
// because tolower is undefined for negative char values.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::optional<int> ParseInteger(const std::string& text) { return detail::ParseWholeNumber(text); }

std::optional<std::vector<unsigned char>> ParseHexBytes(const std::string& text) {
  std::vector<unsigned char> bytes;
  // The first digit of a byte still waiting for its second, or -1 between bytes.
  int high = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A blank is skipped only between bytes. In "2 6" it falls inside a byte, reaches HexDigit and
    // fails the whole text.
    if (c == ' ' && high < 0) continue;
    // "0x" is skipped only where a byte would start: this ++i and the loop's own step over both
    // characters, so "0x26" gives the one byte 0x26.
    if (c == '0' && high < 0 && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      ++i;
      continue;
    }
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
      high = -1;
    }
  }
  // An odd number of digits leaves half a byte, which is refused rather than padded.
  if (high >= 0) return std::nullopt;
  return bytes;
}

std::string HexBytes(const unsigned char* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += (i ? " " : "") + std::string(hex);
  }
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Each byte outside printable ASCII is escaped by its own value, so the output is pure
      // ASCII. The six characters and the NUL fit in 8.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::optional<double> ParseDouble(const std::string& text) { return detail::ParseRealNumber(text); }

std::string ShortestText(double value) {
  // Handled apart so that every NaN has one spelling, whatever its sign.
  if (std::isnan(value)) return "nan";
  char text[32];
  // to_chars writes no NUL, so the string is built from its end pointer. The longest shortest form
  // of a double has 24 characters, so 32 are enough.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string JsonNumber(double value) {
  return std::isfinite(value) ? ShortestText(value) : std::string("null");
}

}  // namespace ozmira::cli
