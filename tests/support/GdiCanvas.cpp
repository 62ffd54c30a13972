/*
 * Owns the drawing objects of a test and frees them with it. Canvas fills its surface memory
 * directly and reads it back through a context; Picture sets and reads its pixels through the
 * context its bitmap is selected into.
 */
#include "tests/support/GdiCanvas.h"

#include "platform/testing.h"

namespace ozmira::test {

Canvas::Canvas(int width, int height, COLORREF fill) {
  surface_.width = width;
  surface_.height = height;
  const COLORREF c = fill;
  // A COLORREF has red in its low byte, the surface in bits 16 to 23: RGB(255, 0, 0) is 0x0000FF
  // and is stored as 0xFF0000.
  surface_.pixels.assign(
      static_cast<std::size_t>(width) * height,
      std::uint32_t{GetRValue(c)} << 16 | std::uint32_t{GetGValue(c)} << 8 | GetBValue(c));
  dc_ = platform::CreateSurfaceDC(&surface_);
}

Canvas::~Canvas() { DeleteDC(dc_); }

COLORREF Canvas::At(int x, int y) const { return GetPixel(dc_, x, y); }

// The pixel count must be a multiple of `width`: six pixels at width 3 make two rows, and index 4
// lands at (1, 1).
Picture::Picture(int width, std::initializer_list<COLORREF> pixels, bool monochrome)
    : Picture(CreateBitmap(width, static_cast<int>(pixels.size()) / width, 1, monochrome ? 1 : 32,
                           nullptr)) {
  int i = 0;
  for (COLORREF pixel : pixels) {
    ozmira::testing::DrawPixel(dc_, i % width, i / width,
                               monochrome && pixel ? RGB(255, 255, 255) : pixel);
    ++i;
  }
}

Picture::Picture(HBITMAP bitmap, bool own)
    : bitmap_(bitmap),
      dc_(CreateCompatibleDC(nullptr)),
      previous_(SelectObject(dc_, bitmap)),
      own_(own) {}

Picture::~Picture() {
  // GDI does not delete a bitmap that is still selected into a context, so the previous one goes
  // back first.
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  if (own_) DeleteObject(bitmap_);
}

std::vector<COLORREF> Picture::Pixels() const {
  BITMAP size{};
  GetObjectA(bitmap_, sizeof size, &size);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size.bmHeight; ++y)
    for (int x = 0; x < size.bmWidth; ++x) pixels.push_back(GetPixel(dc_, x, y));
  return pixels;
}

namespace {

BITMAP SizeOf(HBITMAP bitmap) {
  BITMAP size{};
  GetObjectA(bitmap, sizeof size, &size);
  return size;
}

}  // namespace

void DrawTransparent(HDC dc, HBITMAP mask, HBITMAP picture, int x, int y) {
  const BITMAP size = SizeOf(picture);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, mask);
  // White mask pixels keep the target and black ones clear it; SRCPAINT then ORs the picture in,
  // which must be black where the mask is white.
  BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
  SelectObject(memory, picture);
  BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCPAINT);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace ozmira::test
