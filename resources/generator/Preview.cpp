/*
 * Enlarges a canvas by repeating its pixels, flattens their alpha over a checkerboard and passes
 * the packed colours through the PNG encoder to the generator's file writer.
 */
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/posix/base/png_encode.h"
#include "resources/generator/GeneratedFile.h"
#include "resources/generator/Png.h"

namespace ozmira::resources {

bool WritePreview(const Canvas& canvas, int scale, const std::filesystem::path& path) {
  const int width = canvas.Width() * scale, height = canvas.Height() * scale;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = canvas.At(x / scale, y / scale);
      // The squares are 4 output pixels wide whatever the scale: x = 5, y = 0 gives 1 + 0, odd,
      // hence the lighter 0.8.
      const double board = ((x / 4 + y / 4) % 2) ? 0.8 : 0.6;
      std::uint32_t rgb = 0;
      // Red goes in first and is shifted up twice, which gives 0x00RRGGBB.
      for (double channel : {c.r, c.g, c.b})
        rgb = rgb << 8 | Channel(channel * c.a + board * (1 - c.a));
      pixels.push_back(rgb);
    }
  }
  std::vector<unsigned char> file;
  if (!platform::EncodePng(width, height, pixels, file)) {
    std::fprintf(stderr, "ozmira-resource-generator: cannot encode %s\n", path.c_str());
    return false;
  }
  return WriteGeneratedFile(path, file);
}

}  // namespace ozmira::resources
