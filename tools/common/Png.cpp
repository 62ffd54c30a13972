#include "tools/common/Png.h"

#include "tools/common/OutputFile.h"
#include "tools/common/PngEncode.h"

namespace ozmira {

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string* why) {
  std::vector<unsigned char> file;
  std::string reason;
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    reason = "the picture's size does not match its pixels";
  else if (!EncodePng(width, height, pixels, file))
    reason = "the PNG encoder failed";
  else
    reason = WriteWholeFile(path, file);
  if (why) *why = reason;
  return reason.empty();
}

}  // namespace ozmira
