#include "tools/common/Png.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "tools/common/PngEncode.h"

namespace ozmira {

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
  std::vector<unsigned char> file;
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      !EncodePng(width, height, pixels, file)) {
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
  if (!written || !ReplaceWith(partial, path)) {
    const int code = errno;
    std::remove(partial.c_str());
    errno = code;
    return false;
  }
  return true;
}

}  // namespace ozmira
