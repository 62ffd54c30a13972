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
  struct Fast {
    std::uint8_t table;
    RowOperation operation;
  };
  static constexpr Fast kFast[] = {
      {0xCC, Copy},                   // SRCCOPY
      {0x88, Rows<kAnd>},             // SRCAND
      {0xEE, Rows<kOr>},              // SRCPAINT
      {0x66, Rows<kXor>},             // SRCINVERT
      {0x22, Rows<kAndNotSource>},    // destination and not source
      {0x33, Rows<kNotSource>},       // NOTSRCCOPY
      {0x55, Rows<kNotDestination>},  // DSTINVERT
      {0x5A, Rows<kPatternXor>},      // PATINVERT
      {0xF0, CopyPattern},            // PATCOPY
      {0x00, Fill<kBlack>},           // BLACKNESS
      {0xFF, Fill<kWhite>},           // WHITENESS
      {0xAA, Keep},                   // the destination as it is
  };
  for (const Fast& fast : kFast)
    if (fast.table == table) return fast.operation;
  return Rows<ApplyTable>;
}

}  // namespace ozmira::platform::gdi
