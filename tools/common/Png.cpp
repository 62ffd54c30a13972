#include "tools/common/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace ozmira {
namespace {

// The whole file in memory, through libpng's simplified writer: 8-bit RGB rows.
bool Encode(int width, int height, const std::vector<std::uint32_t>& pixels,
            std::vector<unsigned char>& file) {
  std::vector<unsigned char> rgb;
  rgb.reserve(pixels.size() * 3);
  for (std::uint32_t p : pixels)
    rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                           static_cast<unsigned char>(p)});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  file.resize(size);
  const bool written =
      png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
  file.resize(size);
  png_image_free(&image);
  return written;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
  std::vector<unsigned char> file;
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      !Encode(width, height, pixels, file)) {
    errno = EINVAL;
    return false;
  }
  const std::string partial = path + ".partial";
  bool written = false;
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(partial.c_str(), "wb"),
                                                        std::fclose);
    written = out && std::fwrite(file.data(), 1, file.size(), out.get()) == file.size() &&
              std::fflush(out.get()) == 0;
  }
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
    const int code = errno;
    std::remove(partial.c_str());
    errno = code;
    return false;
  }
  return true;
}

}  // namespace ozmira
