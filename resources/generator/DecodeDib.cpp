/*
 * Finds the colour table, colour rows and AND mask of a DIB by arithmetic on its header, then
 * copies the bottom-up rows into a top-down canvas.
 */
#include "resources/generator/DecodeDib.h"

#include "platform/posix/base/little_endian.h"

namespace ozmira::resources {

Canvas DecodeDib(std::span<const std::uint8_t> dib, bool icon) {
  using platform::ReadDword;
  using platform::ReadWord;
  const int width = static_cast<int>(ReadDword(dib, 4));
  const int height = static_cast<int>(ReadDword(dib, 8)) / (icon ? 2 : 1);
  const int bits = ReadWord(dib, 14);
  const std::size_t table = 40;
  // At 8 bits the table takes 4 * 256 = 1024 bytes, so the pixels start at 1064.
  const std::size_t pixels = table + (bits <= 8 ? 4u << bits : 0);
  const auto stride = [&](int b) { return static_cast<std::size_t>((width * b + 31) / 32 * 4); };
  const std::size_t mask = pixels + stride(bits) * static_cast<std::size_t>(height);

  Canvas canvas(width, height, Colour{0, 0, 0, 0});
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(x);
      const std::uint8_t* p =
          dib.data() + pixels + row * stride(bits) + at * static_cast<std::size_t>(bits / 8);
      // The byte is an index here; p moves to its table entry, which is blue first like the direct
      // pixels.
      if (bits == 8) p = dib.data() + table + 4 * *p;
      const double alpha = bits == 32 ? p[3] / 255.0 : 1.0;
      canvas.Set(x, y, {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, alpha});
      // The leftmost pixel is the mask byte's high bit. At 32 bits the alpha channel decides
      // instead.
      if (icon && bits != 32 && (dib[mask + row * stride(1) + at / 8] & (0x80 >> (at % 8))))
        canvas.Set(x, y, Colour{0, 0, 0, 0});
    }
  }
  return canvas;
}

}  // namespace ozmira::resources
