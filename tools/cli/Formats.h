// Reading and writing the values the commands take and print: integers, doubles, bytes
// in hex, JSON strings and numbers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ozmira::cli {

// A signed 32-bit integer in decimal, or in hex after "0x"; nothing for anything else.
std::optional<int> ParseInteger(const std::string& text);

// Bytes from hex digits, two per byte ("265a", "26 5a" and "0x26" all work); nothing
// when a digit is not hex or a byte is incomplete.
std::optional<std::vector<unsigned char>> ParseHexBytes(const std::string& text);

// "26 5a 2d": every byte in two lower-case hex digits, separated by blanks.
std::string HexBytes(const unsigned char* bytes, std::size_t count);

// The text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

// The whole text as a double ("1.5", "-2e3", "inf", "nan"), whatever the locale; nothing
// for anything else or a value beyond the doubles.
std::optional<double> ParseDouble(const std::string& text);

// The shortest text that reads back as the same double ("1.5", "1e+300", "inf", "nan").
std::string ShortestText(double value);

// A JSON number; JSON has no NaN or infinity, so they become null.
std::string JsonNumber(double value);

// The whole formatted text, however long: a row of huge values is never cut short.
template <class... T>
std::string Printf(const char* format, T... values) {
  char line[256];
  int length = std::snprintf(line, sizeof line, format, values...);
  if (length < static_cast<int>(sizeof line)) return line;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.pop_back();
  return text;
}

}  // namespace ozmira::cli
