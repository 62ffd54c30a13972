#include "tools/common/PngEncode.h"

#include "platform/posix/base/png_encode.h"

namespace ozmira {

// The encoder the resource generator's previews use too.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file) {
  return platform::EncodePng(width, height, pixels, file);
}

}  // namespace ozmira
