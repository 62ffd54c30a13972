/*
 * Runs ternary raster operations over rows of pixels. RowOperationFor turns a truth table into a
 * function pointer, so the choice is made once and not per pixel. Four tables get a loop or a move
 * of their own; the rest go through ApplyTable. All share one signature, and the fast ones ignore
 * the arguments they do not need.
 */
#include "platform/posix/gdi/raster.h"

#include <cstring>

namespace ozmira::platform::gdi {
namespace {

template <auto Op>
void Rows(std::uint8_t table, Pixel pattern, const Pixel* source, Pixel* destination,
          std::size_t count) {
  // Without a source, S reads as 0, which changes nothing for a table that ignores S.
  if (source) {
    for (std::size_t i = 0; i < count; ++i)
      destination[i] = Op(table, pattern, source[i], destination[i]) & kPixelMask;
  } else {
    for (std::size_t i = 0; i < count; ++i)
      destination[i] = Op(table, pattern, 0, destination[i]) & kPixelMask;
  }
}

// memmove, because the two rows may overlap when a surface is copied onto itself.
void Copy(std::uint8_t, Pixel, const Pixel* source, Pixel* destination, std::size_t count) {
  std::memmove(destination, source, count * sizeof(Pixel));
}

constexpr auto kAnd = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return s & d; };
constexpr auto kOr = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return s | d; };
// Table 0x22 has bits 1 and 5 set: S = 0 and D = 1, with P either way.
constexpr auto kAndNotSource = [](std::uint8_t, Pixel, Pixel s, Pixel d) { return d & ~s; };

}  // namespace

RowOperation RowOperationFor(std::uint8_t table) {
  struct Fast {
    std::uint8_t table;
    RowOperation operation;
  };
  // The calibration's pictures: copied, cut out of their key colour, then laid on
  // through their mask.
  static constexpr Fast kFast[] = {
      {0xCC, Copy},                 // SRCCOPY
      {0x22, Rows<kAndNotSource>},  // destination and not source
      {0x88, Rows<kAnd>},           // SRCAND
      {0xEE, Rows<kOr>},            // SRCPAINT
  };
  for (const Fast& fast : kFast)
    if (fast.table == table) return fast.operation;
  return Rows<ApplyTable>;
}

}  // namespace ozmira::platform::gdi
