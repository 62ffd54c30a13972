// The table of tests/data/same_bits.txt: cases whose last bits depend on how the
// arithmetic rounds, which every build of the library must compute alike. Standard C++
// only: the Linux tests and the Windows test programs read it the same way.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ozmira::test {

struct SameBitsCase {
  std::string kind;  // "average" or "mapping"
  std::vector<double> inputs;
  std::vector<double> expected;
  std::string line;  // the line of the file, for the failure message
};

// A number of the table: decimal, inf, -inf, nan or C hexadecimal.
inline double ParseTableNumber(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const bool hex = text.compare(start, 2, "0x") == 0;
  const std::string digits = hex ? text.substr(start + 2) : text.substr(start);
  double value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value,
                      hex ? std::chars_format::hex : std::chars_format::general);
  if (error != std::errc{} || end != digits.data() + digits.size())
    throw std::runtime_error("not a number: '" + text + "'");
  return negative ? -value : value;
}

inline std::vector<SameBitsCase> ReadSameBitsTable(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<SameBitsCase> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    SameBitsCase entry;
    entry.line = line;
    words >> entry.kind;
    std::vector<double>* side = &entry.inputs;
    for (std::string word; words >> word;) {
      if (word == "=") {
        side = &entry.expected;
      } else {
        side->push_back(ParseTableNumber(word));
      }
    }
    const bool mapping = entry.kind == "mapping";
    if ((entry.kind != "average" && !mapping) || entry.inputs.empty() ||
        entry.expected.size() != (mapping ? 4u : 1u) || (mapping && entry.inputs.size() != 4))
      throw std::runtime_error(path + ": a line of the wrong form: " + line);
    cases.push_back(entry);
  }
  return cases;
}

inline std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace ozmira::test
