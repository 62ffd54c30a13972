// PNG files in memory, through libpng: the tools' pictures on Linux and the resource
// generator's previews.
#pragma once

#include <cstdint>
#include <vector>

namespace ozmira::platform {

// The whole PNG file of `pixels` (0x00RRGGBB, row-major, top row first, width x height
// of them, both positive) as 8-bit RGB. False when the encoder fails.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file);

}  // namespace ozmira::platform
