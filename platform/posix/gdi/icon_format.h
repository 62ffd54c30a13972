// Icon resources as bytes: choosing an image from an icon group and decoding an icon
// image. Pure functions, bounds-checked against the sizes given, so that any bytes at
// all give an answer or a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/posix/gdi/pixels.h"

namespace ozmira::platform::gdi {

// One image of an icon, rows top first.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<Pixel> colour;
  std::vector<std::uint8_t> alpha;        // 0 to 255 per pixel, when hasAlpha
  std::vector<std::uint8_t> transparent;  // the AND mask: 1 where the screen shows through
  bool hasAlpha = false;                  // a 32-bit image whose alpha is not all zero
};

// The RT_ICON id of the group's image best fitting width × height on a screen of `depth`
// bits: the exact size, else the nearest (the larger of two as near), then among those
// the deepest colour not above `depth` (else the shallowest). Nothing for a group that is
// not an icon group (reserved 0, type 1), has no images or whose entries do not fit.
std::optional<std::uint16_t> ChooseIconImage(const std::uint8_t* group, std::size_t size, int width,
                                             int height, int depth);

// An RT_ICON image: a BITMAPINFOHEADER of twice the image's height, a colour table, the
// colour rows and the AND mask rows, both bottom-up. Nothing for PNG images, headers
// CreateDIBitmap would refuse, an odd or negative height, or data shorter than the parts.
std::optional<IconImage> DecodeIconImage(const std::uint8_t* data, std::size_t size);

}  // namespace ozmira::platform::gdi
