// Ternary raster operations over rows of pixels. Bit i of a truth table is the result
// for pattern P = bit 2 of i, source S = bit 1 and destination D = bit 0; pixels are
// combined bitwise, so one table serves colour and monochrome rows alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/posix/gdi/pixels.h"

namespace ozmira::platform::gdi {

constexpr std::uint8_t TruthTable(std::uint32_t rop) {
  return static_cast<std::uint8_t>(rop >> 16);
}
constexpr bool UsesSource(std::uint8_t table) { return ((table >> 2 ^ table) & 0x33) != 0; }
constexpr bool UsesPattern(std::uint8_t table) { return ((table >> 4 ^ table) & 0x0F) != 0; }

// One pixel by the table: each result bit from the bits of P, S and D in its place.
constexpr Pixel ApplyTable(std::uint8_t table, Pixel p, Pixel s, Pixel d) {
  Pixel result = 0;
  for (int i = 0; i < 8; ++i)
    if (table >> i & 1) result |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
  return result & kPixelMask;
}

// destination[i] := table(pattern, source[i], destination[i]) for `count` pixels.
// `source` may be null when the table does not use it.
using RowOperation = void (*)(std::uint8_t table, Pixel pattern, const Pixel* source,
                              Pixel* destination, std::size_t count);

// The row operation of the table, chosen once per blit: the tables the calibration draws
// with run as plain loops (or a copy), the others through ApplyTable.
RowOperation RowOperationFor(std::uint8_t table);

}  // namespace ozmira::platform::gdi
