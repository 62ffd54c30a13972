// Writes pixels as a PNG file, so that tests can leave pictures of what they drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira::test {

// Writes width × height pixels (0x00RRGGBB, top row first) as an 8-bit RGB PNG. False
// when the size does not match the pixels or the file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels);

}  // namespace ozmira::test
