// Solid brushes and filling rectangles and regions with them.
#include "platform/posix/gdi/brush.h"

#include <algorithm>
#include <cstring>

#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/region.h"

namespace ozmira::platform::gdi {

BrushPaint PaintOf(HBRUSH handle, bool monochrome) {
  // (HBRUSH)(COLOR_x + 1): a small integer, never an object's address.
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value >= 1 && value <= COLOR_BTNTEXT + 1) {
    const auto colour = SystemColour(static_cast<int>(value - 1));
    return {true, true, ForDepth(ToPixel(*colour), monochrome)};
  }
  auto* brush = Find<Brush>(handle);
  if (!brush) return {};
  return {true, !brush->hollow, ForDepth(ToPixel(brush->colour), monochrome)};
}

void Fill(DeviceContext& dc, const RECT& area, Pixel pixel) {
  for (const RECT& part : DrawableParts(dc, area)) {
    // One row by a plain loop, the others copied from it: the library's copy is the fastest
    // store there is, and the row stays in the cache.
    Pixel* first = PixelAt(*dc.surface, part.left, part.top);
    const auto count = static_cast<std::size_t>(part.right - part.left);
    std::fill_n(first, count, pixel);
    for (LONG y = part.top + 1; y < part.bottom; ++y)
      std::memcpy(PixelAt(*dc.surface, part.left, y), first, count * sizeof(Pixel));
  }
}

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_unique<Brush>();
  brush->colour = colour & 0xFFFFFF;
  return Register<HBRUSH>(std::move(brush));
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (!dc || !rect) return 0;
  const BrushPaint paint = PaintOf(brush, dc->monochrome);
  if (!paint.valid) return 0;
  if (paint.paints) Fill(*dc, *rect, paint.pixel);
  return 1;
}
