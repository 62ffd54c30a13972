// The PNG encoder behind WritePng: libpng's elsewhere, the platform's own (GDI+) on
// Windows, where libpng is not part of the toolchain.
#pragma once

#include <cstdint>
#include <vector>

namespace ozmira {

// The whole PNG file of `pixels` (0x00RRGGBB, row-major, top row first, width × height of
// them, both sides above 0) in `file`. False when the encoder fails.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file);

}  // namespace ozmira
