// Solid brushes and the system colours.
#pragma once

#include <optional>

#include "platform/posix/gdi/objects.h"
#include "platform/posix/gdi/pixels.h"

namespace ozmira::platform::gdi {

struct Brush : Object {
  static constexpr Kind kKind = Kind::Brush;
  Brush() : Object(kKind) {}

  COLORREF colour = RGB(0, 0, 0);
  bool hollow = false;  // paints nothing
};

// What a brush handle paints on a surface of that depth. The handle may also be a system
// colour index plus one. A hollow brush is valid but paints nothing.
struct BrushPaint {
  bool valid = false;
  bool paints = false;
  Pixel pixel = kBlack;
};
BrushPaint PaintOf(HBRUSH brush, bool monochrome);

// The stock white brush, selected into every new context.
Brush* DefaultBrush();

// The system colour of that index (COLOR_x), if there is one.
std::optional<COLORREF> SystemColour(int index);

class DeviceContext;
// Paints the pixels of `area` that the context may change.
void Fill(DeviceContext& dc, const RECT& area, Pixel pixel);

}  // namespace ozmira::platform::gdi
