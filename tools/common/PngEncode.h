// What writing a PNG file needs from the platform: an encoder.
// The Linux tools encode with libpng; the Windows tools, whose cross toolchain has no
// libpng, with the system's own image codecs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira {

// The whole PNG file of `pixels` (0x00RRGGBB, row-major, top row first, width x height
// of them, both positive) as 8-bit RGB. False when the encoder fails.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file);

}  // namespace ozmira
