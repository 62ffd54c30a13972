// Device-independent bitmaps as bytes: checking a header and decoding its rows. Pure
// functions over memory the caller vouches for, shared by CreateDIBitmap, the packed
// bitmaps of resources and icon images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/pixels.h"

namespace ozmira::platform::gdi {

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  std::size_t headerBytes = 0;  // biSize: the colour table starts here
  std::size_t colours = 0;      // colour table entries
  std::size_t stride = 0;       // bytes per row, padded to 32 bits
  std::size_t rowBytes = 0;     // stride × height

  std::size_t RowsOffset() const { return headerBytes + 4 * colours; }
};

// The layout the header describes, or nothing for a header the engine does not take:
// size below 40 or above 124 bytes, planes other than 1, compression other than BI_RGB,
// bits per pixel other than 1, 4, 8, 24, 32, width below 1, height 0, a side above
// kMaxBitmapSide or an area above kMaxBitmapPixels, a used-colour count above 2^bits
// (above 256 at 24 and 32 bits, where it is a table to skip).
std::optional<DibLayout> CheckDibHeader(const BITMAPINFOHEADER& header);

// The header at the start of `data`, if `size` holds one (read without alignment).
std::optional<BITMAPINFOHEADER> ReadDibHeader(const void* data, std::size_t size);

// The rows as pixels, top row first. `table` holds layout.colours entries (may be null
// when there are none); `rows` holds layout.rowBytes bytes. An index past the table reads
// as black.
std::vector<Pixel> DecodeDibRows(const DibLayout& layout, const RGBQUAD* table,
                                 const std::uint8_t* rows);

}  // namespace ozmira::platform::gdi
