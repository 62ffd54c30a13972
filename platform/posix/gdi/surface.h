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

// Pixel memory that a process touches for the first time is slow to come by: at the
// size of a screen it takes milliseconds, where filling memory already touched takes a
// fraction of one. So the memory of the last large bitmap let go is kept, cleared, for
// the next window or bitmap that fits in it: a program that makes a bitmap of its
// frame's size while it waits (and lets it go) has that memory ready when its window
// opens. At most one such block is kept.

// `count` zero pixels with room for `room` (no less than `count`) without moving, from
// the kept memory when it has that room and is no more than twice as large; throws
// std::bad_alloc when memory runs out.
std::vector<std::uint32_t> ZeroPixels(std::size_t count, std::size_t room);

// Takes the pixels of a bitmap that goes; they are kept when they are large.
void KeepPixels(std::vector<std::uint32_t>&& pixels);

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
