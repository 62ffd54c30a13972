// Pictures in the platform's resource formats: device-independent bitmaps (a 40-byte
// BITMAPINFOHEADER, the colour table, bottom-up rows padded to 4 bytes), icon images
// (the same with a doubled height and a 1-bit AND mask after the colour rows), icon
// group directories and the .bmp and .ico files a resource compiler takes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/generator/Canvas.h"

namespace ozmira::resources {

using Bytes = std::vector<std::uint8_t>;

// 24 bits per pixel, BI_RGB, no colour table. The picture must be opaque.
Bytes Dib24(const Canvas& canvas);

// The .bmp file of a DIB: the 14-byte BITMAPFILEHEADER in front of it.
Bytes BitmapFile(std::span<const std::uint8_t> dib);

struct IconImage {
  int size = 0;
  int bitsPerPixel = 0;
  Bytes data;  // the RT_ICON resource
};

// 32 bits per pixel with alpha; the AND mask marks the fully transparent pixels.
IconImage IconImage32(const Canvas& canvas);

// 8 bits per pixel with a 256-colour table; pixels at least half opaque are drawn in the
// nearest table colour, the others are left out by the AND mask (and are black, entry 0).
IconImage IconImage8(const Canvas& canvas);

// The RT_GROUP_ICON resource listing `images`, the first with RT_ICON id `firstId`, the
// next with the following ids.
Bytes GroupIconDirectory(std::span<const IconImage> images, std::uint16_t firstId);

// The .ico file holding `images` in their order.
Bytes IconFile(std::span<const IconImage> images);

}  // namespace ozmira::resources
