#include "platform/posix/gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace ozmira::platform::gdi {
namespace {

template <auto Op>
void Rows(std::uint8_t table, Pixel pattern, const Pixel* source, Pixel* destination,
          std::size_t count) {
  if (source) {
    for (std::size_t i = 0; i < count; ++i)
      destination[i] = Op(table, pattern, source[i], destination[i]) & kPixelMask;
  } else {
    for (std::size_t i = 0; i < count; ++i)
      destination[i] = Op(table, pattern, 0, destination[i]) & kPixelMask;
  }
}

template <Pixel Value>
void Fill(std::uint8_t, Pixel, const Pixel*, Pixel* destination, std::size_t count) {
  std::fill_n(destination, count, Value);
}

void Copy(std::uint8_t, Pixel, const Pixel* source, Pixel* destination, std::size_t count) {
  std::memmove(destination, source, count * sizeof(Pixel));
}

void CopyPattern(std::uint8_t, Pixel pattern, const Pixel*, Pixel* destination, std::size_t count) {
  std::fill_n(destination, count, pattern);
}

void Keep(std::uint8_t, Pixel, const Pixel*, Pixel*, std::size_t) {}

constexpr auto kAnd = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return s & d; };
constexpr auto kOr = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return s | d; };
constexpr auto kXor = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return s ^ d; };
constexpr auto kAndNotSource = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return d & ~s; };
constexpr auto kNotSource = [](std::uint8_t, Pixel, Pixel s, Pixel) { return ~s; };
constexpr auto kNotDestination = [](std::uint8_t, Pixel, Pixel, Pixel d) { return ~d; };
constexpr auto kPatternXor = [](std::uint8_t, Pixel p, Pixel, Pixel d) { return p ^ d; };

}  // namespace

RowOperation RowOperationFor(std::uint8_t table) {
  switch (table) {
    case 0xCC:  // SRCCOPY
      return Copy;
    case 0x88:  // SRCAND
      return Rows<kAnd>;
    case 0xEE:  // SRCPAINT
      return Rows<kOr>;
    case 0x66:  // SRCINVERT
      return Rows<kXor>;
    case 0x22:  // destination and not source
      return Rows<kAndNotSource>;
    case 0x33:  // NOTSRCCOPY
      return Rows<kNotSource>;
    case 0x55:  // DSTINVERT
      return Rows<kNotDestination>;
    case 0x5A:  // PATINVERT
      return Rows<kPatternXor>;
    case 0xF0:  // PATCOPY
      return CopyPattern;
    case 0x00:  // BLACKNESS
      return Fill<kBlack>;
    case 0xFF:  // WHITENESS
      return Fill<kWhite>;
    case 0xAA:  // the destination as it is
      return Keep;
    default:
      return Rows<ApplyTable>;
  }
}

}  // namespace ozmira::platform::gdi
