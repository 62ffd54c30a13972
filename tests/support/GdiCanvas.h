// Small drawing fixtures for the graphics engine's tests: a colour surface with its
// context, and bitmaps with known pixels selected into memory contexts.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/surface.h"

namespace ozmira::test {

// A width × height colour surface filled with `fill` (a COLORREF) and a context on it.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  platform::Surface& surface() { return surface_; }
  // The pixel as a COLORREF.
  COLORREF At(int x, int y) const;

 private:
  platform::Surface surface_;
  HDC dc_;
};

// A bitmap selected into its own memory context until the picture goes.
class Picture {
 public:
  // A bitmap of `width` columns holding `pixels` (COLORREFs, row by row), monochrome or
  // colour; monochrome pixels are white for any colour but black.
  Picture(int width, std::initializer_list<COLORREF> pixels, bool monochrome);
  // An existing bitmap; the picture deletes it too unless `own` is false.
  explicit Picture(HBITMAP bitmap, bool own = true);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  std::vector<COLORREF> Pixels() const;

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ previous_;
  bool own_;
};

// Draws the picture at (x, y) through its mask: the mask by SRCAND, the picture by SRCPAINT.
void DrawTransparent(HDC dc, HBITMAP mask, HBITMAP picture, int x, int y);

}  // namespace ozmira::test
