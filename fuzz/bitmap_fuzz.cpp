// The bitmap resource reader (a packed device-independent bitmap: header, colour table,
// rows) on any bytes, held in an allocation of exactly their size. A bitmap is made only
// when the header's colour table and rows lie inside the bytes, has the header's size,
// and shows at its corners and centre the colours the rows hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/posix/gdi/gdi.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bitmap: %s\n", what);
  std::abort();
}

// Where the parts of a packed bitmap lie, worked out from its header alone.
struct Parts {
  int width, height, bits;
  bool topDown;
  std::size_t colours, table, rows, stride;
};

Parts PartsOf(const BITMAPINFOHEADER& h) {
  Parts p{};
  p.width = h.biWidth;
  p.topDown = h.biHeight < 0;
  p.height = p.topDown ? -h.biHeight : h.biHeight;
  p.bits = h.biBitCount;
  p.colours = h.biClrUsed ? h.biClrUsed : p.bits <= 8 ? std::size_t{1} << p.bits : 0;
  p.table = h.biSize;
  p.rows = p.table + 4 * p.colours;
  p.stride = (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.bits) + 31) / 32 * 4;
  return p;
}

// The colour of pixel (x, y), top row 0, as the bytes hold it; an index past the colour
// table is black.
COLORREF PixelOf(const std::vector<std::uint8_t>& bytes, const Parts& p, int x, int y) {
  const std::size_t memoryRow = static_cast<std::size_t>(p.topDown ? y : p.height - 1 - y);
  const std::uint8_t* row = bytes.data() + p.rows + p.stride * memoryRow;
  if (p.bits >= 24) {
    const std::uint8_t* bgr =
        row + static_cast<std::size_t>(x) * static_cast<std::size_t>(p.bits / 8);
    return RGB(bgr[2], bgr[1], bgr[0]);
  }
  const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(p.bits);
  const unsigned index =
      (row[bit / 8] >> (8 - p.bits - static_cast<int>(bit % 8))) & ((1u << p.bits) - 1);
  if (index >= p.colours) return RGB(0, 0, 0);
  const std::uint8_t* entry = bytes.data() + p.table + 4 * index;
  return RGB(entry[2], entry[1], entry[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  HBITMAP bitmap = ozmira::platform::CreateDIBitmapFromPacked(nullptr, bytes.data(), bytes.size());
  if (!bitmap) return 0;

  Check(size >= sizeof(BITMAPINFOHEADER), "a bitmap made from less than a header");
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes.data(), sizeof header);
  const Parts parts = PartsOf(header);
  Check(parts.width > 0 && parts.height > 0 && parts.rows <= size &&
            parts.stride * static_cast<std::size_t>(parts.height) <= size - parts.rows,
        "a bitmap made from rows that are not all there");

  BITMAP shape{};
  Check(GetObjectA(bitmap, sizeof shape, &shape) == sizeof shape && shape.bmWidth == parts.width &&
            shape.bmHeight == parts.height,
        "the bitmap's size is not the header's");

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int xs[] = {0, parts.width / 2, parts.width - 1},
            ys[] = {0, parts.height / 2, parts.height - 1};
  for (int x : xs)
    for (int y : ys) Check(GetPixel(dc, x, y) == PixelOf(bytes, parts, x, y), "a pixel differs");
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return 0;
}
