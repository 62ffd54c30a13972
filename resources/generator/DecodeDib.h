// Reading back the bitmaps and icon images the generator wrote, so that the previews show
// exactly what the resources hold.
#pragma once

#include <cstdint>
#include <span>

#include "resources/generator/Canvas.h"

namespace ozmira::resources {

// A DIB of 8, 24 or 32 bits per pixel as written by Dib.h; for an icon image (`icon`)
// the height is halved and the AND mask applied (its pixels become transparent).
Canvas DecodeDib(std::span<const std::uint8_t> dib, bool icon);

}  // namespace ozmira::resources
