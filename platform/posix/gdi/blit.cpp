// Bit-block transfers: BitBlt.
#include <vector>

#include "platform/posix/gdi/brush.h"
#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/raster.h"

using namespace ozmira::platform::gdi;

namespace {

// Rewrites source pixels in the destination's depth.
struct Conversion {
  enum { None, ToMonochrome, ToColour } kind = None;
  Pixel sourceBackground = kBlack;    // colour to monochrome: this colour becomes white
  Pixel one = kWhite, zero = kBlack;  // monochrome to colour

  // Must not be called with kind None, which would fall into the monochrome-to-colour branch; Blit
  // checks for that first. Only the input is masked before the comparison, so `sourceBackground`
  // has to be a plain pixel value already.
  void Apply(const Pixel* in, Pixel* out, std::size_t count) const {
    if (kind == ToMonochrome)
      for (std::size_t i = 0; i < count; ++i)
        out[i] = (in[i] & kPixelMask) == sourceBackground ? kWhite : kBlack;
    else
      for (std::size_t i = 0; i < count; ++i) out[i] = in[i] ? one : zero;
  }
};

// The colours come from different contexts: going to monochrome uses the source's background,
// going to colour uses the destination's background and text colours. With a white source
// background, white pixels turn white and all others black.
Conversion ConversionBetween(const DeviceContext& source, const DeviceContext& destination) {
  Conversion conversion;
  if (source.monochrome == destination.monochrome) return conversion;
  if (destination.monochrome) {
    conversion.kind = Conversion::ToMonochrome;
    conversion.sourceBackground = ToPixel(source.backgroundColour);
  } else {
    conversion.kind = Conversion::ToColour;
    conversion.one = ToPixel(destination.backgroundColour);
    conversion.zero = ToPixel(destination.textColour);
  }
  return conversion;
}

RECT Offset(const RECT& r, LONG dx, LONG dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

BOOL Blit(HDC handle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
          int sourceY, DWORD rop) {
  // Held until the return, because the contexts and surfaces found through the handles are used
  // down to the last row.
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (!dc || width < 0 || height < 0) return FALSE;
  const std::uint8_t table = TruthTable(rop);
  const bool usesSource = UsesSource(table);
  // The source handle is looked up only when the raster operation reads a source, so a fill may
  // pass null for it.
  DeviceContext* source = usesSource ? Find<DeviceContext>(sourceHandle) : nullptr;
  if (usesSource && (!source || !source->surface)) return FALSE;

  Pixel pattern = kBlack;
  if (UsesPattern(table)) {
    const BrushPaint paint = PaintOf(reinterpret_cast<HBRUSH>(dc->brush), dc->monochrome);
    // A brush that does not paint leaves the pattern black.
    if (paint.paints) pattern = paint.pixel;
  }

  RECT area = {x, y, x + width, y + height};
  const LONG dx = sourceX - x, dy = sourceY - y;  // destination to source coordinates
  // Clips to the pixels that the source really has, and leaves the rest of the destination
  // untouched. With x = 10, sourceX = 0 and a source 5 wide, dx is -10, the source bounds move to
  // 10..15, and a request for 10..30 shrinks to 10..15.
  if (source) area = Intersection(area, Offset(Bounds(*source->surface), -dx, -dy));
  const std::vector<RECT> parts = DrawableParts(*dc, area);
  // Nothing left to draw counts as success, unlike a bad handle or a negative size.
  if (parts.empty()) return TRUE;

  const RowOperation operation = RowOperationFor(table);
  const Conversion conversion = source ? ConversionBetween(*source, *dc) : Conversion{};
  // A blit within one surface reads the source as it was before the blit.
  const bool sameSurface = source && source->surface == dc->surface;
  std::vector<Pixel> row;
  for (const RECT& part : parts) {
    const auto count = static_cast<std::size_t>(part.right - part.left);
    std::vector<Pixel> before;
    if (sameSurface)
      for (LONG line = part.top; line < part.bottom; ++line) {
        const Pixel* from = PixelAt(*source->surface, part.left + dx, line + dy);
        before.insert(before.end(), from, from + count);
      }
    for (LONG line = part.top; line < part.bottom; ++line) {
      const Pixel* from = nullptr;
      if (source) {
        from = sameSurface ? before.data() + count * (line - part.top)
                           : PixelAt(*source->surface, part.left + dx, line + dy);
        if (conversion.kind != Conversion::None) {
          // Converted pixels go to a scratch row, so the source surface is not altered; the buffer
          // is kept from one line to the next.
          row.resize(count);
          conversion.Apply(from, row.data(), count);
          from = row.data();
        }
      }
      // `from` is still null here when the raster operation uses no source.
      operation(table, pattern, from, PixelAt(*dc->surface, part.left, line), count);
    }
  }
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  return Blit(dc, x, y, width, height, source, sourceX, sourceY, rop);
}
