// Reading and writing the values the commands take and print: integers, bytes in hex,
// JSON strings.
#pragma once

#include <cstddef>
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

}  // namespace ozmira::cli
