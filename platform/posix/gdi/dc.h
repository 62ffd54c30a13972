// Device contexts: where drawing goes and with which colours, objects and clip.
#pragma once

#include <vector>

#include "platform/posix/gdi/objects.h"
#include "platform/posix/gdi/pixels.h"
#include "platform/posix/gdi/surface.h"

namespace ozmira::platform::gdi {

struct Bitmap;
struct Brush;
struct Font;

class DeviceContext : public Object {
 public:
  static constexpr Kind kKind = Kind::DeviceContext;
  DeviceContext() : Object(kKind) {}

  Surface* surface = nullptr;  // a window's or the screen's, or the selected bitmap's image
  bool monochrome = false;
  bool memory = false;       // a memory context: bitmaps may be selected into it
  Bitmap* bitmap = nullptr;  // memory contexts: the selected bitmap
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backgroundColour = RGB(255, 255, 255);
  int backgroundMode = 2;  // OPAQUE
  bool clipped = false;
  std::vector<RECT> clip;  // when clipped: drawing stays inside these rectangles

  Pixel TextPixel() const { return ForDepth(ToPixel(textColour), monochrome); }
  Pixel BackgroundPixel() const { return ForDepth(ToPixel(backgroundColour), monochrome); }
};

// The surface's pixels that exist: its stated size, cut to the rows its pixels hold.
RECT Bounds(const Surface& surface);

// The parts of `area` that drawing through the context may change: inside its surface and
// its clip region. Disjoint.
std::vector<RECT> DrawableParts(const DeviceContext& dc, const RECT& area);
bool IsDrawable(const DeviceContext& dc, int x, int y);

// The rectangles' common part; empty (right <= left or bottom <= top) when they do not meet.
RECT Intersection(const RECT& a, const RECT& b);
inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline Pixel* PixelAt(Surface& surface, LONG x, LONG y) {
  return surface.pixels.data() + static_cast<std::size_t>(y) * surface.width + x;
}

}  // namespace ozmira::platform::gdi
