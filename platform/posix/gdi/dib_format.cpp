/*
 * Turns the bytes of an uncompressed device-independent bitmap into engine pixels. A header is
 * first checked and condensed into a layout, and decoding then relies on that layout for every
 * offset, without checking again. The caller must therefore make sure that the colour table and
 * rows are as long as the layout says. No state is kept between calls.
 */
#include "platform/posix/gdi/dib_format.h"

#include <cstring>

#include "platform/posix/gdi/bitmap.h"

namespace ozmira::platform::gdi {

std::optional<DibLayout> CheckDibHeader(const BITMAPINFOHEADER& header) {
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 124) return std::nullopt;
  if (header.biPlanes != 1 || header.biCompression != BI_RGB) return std::nullopt;
  const int bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  if (header.biWidth < 1 || header.biHeight == 0 || header.biWidth > kMaxBitmapSide ||
      header.biHeight < -kMaxBitmapSide || header.biHeight > kMaxBitmapSide)
    return std::nullopt;
  DibLayout layout;
  layout.width = header.biWidth;
  // The side limits checked above keep this negation from overflowing.
  layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The product is formed in 64 bits, so two large sides cannot wrap round to a small area.
  if (static_cast<long long>(layout.width) * layout.height > kMaxBitmapPixels) return std::nullopt;
  layout.topDown = header.biHeight < 0;
  layout.bitsPerPixel = bits;
  layout.headerBytes = header.biSize;
  if (bits <= 8) {
    const std::size_t most = std::size_t{1} << bits;
    if (header.biClrUsed > most) return std::nullopt;
    // A count of 0 means a full table: 16 entries at 4 bits.
    layout.colours = header.biClrUsed ? header.biClrUsed : most;
  } else {
    if (header.biClrUsed > 256) return std::nullopt;
    layout.colours = header.biClrUsed;
  }
  // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  layout.stride = (static_cast<std::size_t>(layout.width) * bits + 31) / 32 * 4;
  layout.rowBytes = layout.stride * layout.height;
  return layout;
}

std::optional<BITMAPINFOHEADER> ReadDibHeader(const void* data, std::size_t size) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return std::nullopt;
  BITMAPINFOHEADER header;
  // Copying avoids reading the fields through a pointer that may be misaligned.
  std::memcpy(&header, data, sizeof header);
  return header;
}

namespace {

Pixel TablePixel(const RGBQUAD* table, std::size_t colours, unsigned index) {
  // A table may be shorter than the indices allow, so this test prevents reading beyond it.
  if (index >= colours) return kBlack;
  const RGBQUAD& entry = table[index];
  return Pixel{entry.rgbRed} << 16 | Pixel{entry.rgbGreen} << 8 | entry.rgbBlue;
}

}  // namespace

std::vector<Pixel> DecodeDibRows(const DibLayout& layout, const RGBQUAD* table,
                                 const std::uint8_t* rows) {
  std::vector<Pixel> pixels(static_cast<std::size_t>(layout.width) * layout.height);
  const int bits = layout.bitsPerPixel;
  for (int y = 0; y < layout.height; ++y) {
    // Bottom-up rows are flipped: with height 3, output row 0 comes from stored row 2.
    const int memoryRow = layout.topDown ? y : layout.height - 1 - y;
    const std::uint8_t* row = rows + layout.stride * memoryRow;
    Pixel* out = pixels.data() + static_cast<std::size_t>(layout.width) * y;
    for (int x = 0; x < layout.width; ++x) {
      if (bits >= 24) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
        // Bytes are stored blue, green, red; at 32 bits the fourth is ignored.
        out[x] = Pixel{p[2]} << 16 | Pixel{p[1]} << 8 | p[0];
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8, so byte 1
        // is shifted by 4; x = 3 takes the same byte with shift 0.
        const auto shift = static_cast<unsigned>(8 - bits - static_cast<int>(bit % 8));
        const unsigned index = row[bit / 8] >> shift & ((1u << bits) - 1);
        out[x] = TablePixel(table, layout.colours, index);
      }
    }
  }
  return pixels;
}

}  // namespace ozmira::platform::gdi
