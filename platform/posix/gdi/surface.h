// The meeting point of the window services and the graphics engine: pixel surfaces of
// windows and of the screen, and the device contexts that draw into them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/posix/types.h"

namespace ozmira::platform {

// A rectangle of pixels, 0x00RRGGBB each (the byte order an X11 TrueColor image of
// depth 24 uses), row-major with the top row first.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // A context was made to draw into it: until then every pixel is 0, as made.
  bool drawnInto = false;
};

// Provided by the graphics engine for the window services:

// A device context that draws into `surface` (a window's or the screen's), in colour,
// clipped to the whole surface. DeleteDC releases the context, never the surface; the
// surface must outlive it.
HDC CreateSurfaceDC(Surface* surface);

// Restricts drawing through a surface context to `region` (the region is copied; the
// caller keeps its own). A null region lifts the restriction.
void SetSurfaceDCClip(HDC dc, HRGN region);

// The disjoint rectangles that make up a region, in its coordinates.
std::vector<RECT> RegionRectangles(HRGN region);

}  // namespace ozmira::platform
