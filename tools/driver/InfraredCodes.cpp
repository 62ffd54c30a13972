/*
 * Makes up infrared codes from a request number and formats code bytes for the log.
 */
#include "tools/driver/InfraredCodes.h"

#include <cstdio>

namespace ozmira::driver {
namespace {

constexpr std::uint8_t kCarrierKilohertz = 38;
constexpr std::uint8_t kLeadMark = 90, kLeadSpace = 45, kMark = 6, kShortSpace = 6, kLongSpace = 17;
constexpr std::size_t kPreviewBytes = 16;

}  // namespace

std::vector<std::uint8_t> LearnedCode(int n) {
  std::vector<std::uint8_t> code = {kCarrierKilohertz, kLeadMark, kLeadSpace};
  // Highest bit first, so n = 5 ends in long, short, long. Bits above the 16th are left out.
  for (int bit = 15; bit >= 0; --bit) {
    code.push_back(kMark);
    code.push_back((n >> bit) & 1 ? kLongSpace : kShortSpace);
  }
  // A closing mark bounds the last space; the code is 36 bytes long for every n.
  code.push_back(kMark);
  return code;
}

std::string HexPreview(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < kPreviewBytes; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += (i ? " " : "") + std::string(hex);
  }
  return bytes.size() > kPreviewBytes ? text + " ..." : text;
}

}  // namespace ozmira::driver
