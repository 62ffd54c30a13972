// Pixel values of the engine's surfaces and their relation to COLORREF.
#pragma once

#include <cstdint>

#include "platform/posix/types.h"

namespace ozmira::platform::gdi {

// 0x00RRGGBB, as the surfaces hold them. Monochrome surfaces hold only kBlack (0) and
// kWhite (1 in every bit), so that raster operations work on both alike.
using Pixel = std::uint32_t;
inline constexpr Pixel kBlack = 0x000000;
inline constexpr Pixel kWhite = 0xFFFFFF;
inline constexpr Pixel kPixelMask = 0xFFFFFF;

constexpr Pixel ToPixel(COLORREF colour) {
  return Pixel{GetRValue(colour)} << 16 | Pixel{GetGValue(colour)} << 8 | GetBValue(colour);
}

constexpr COLORREF ToColorRef(Pixel pixel) {
  return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

// A colour shown on a monochrome surface: white when its luminance is at least half.
constexpr Pixel ToMonochrome(Pixel pixel) {
  const unsigned luminance =
      299 * (pixel >> 16 & 0xFF) + 587 * (pixel >> 8 & 0xFF) + 114 * (pixel & 0xFF);
  return luminance >= 128 * 1000 ? kWhite : kBlack;
}

// `pixel` as a surface of that depth holds it.
constexpr Pixel ForDepth(Pixel pixel, bool monochrome) {
  return monochrome ? ToMonochrome(pixel) : pixel & kPixelMask;
}

}  // namespace ozmira::platform::gdi
