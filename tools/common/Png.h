// PNG files of pictures, for the tool's camera image, the resource generator's previews
// and the tests' screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira {

// Writes `pixels` (0x00RRGGBB, row-major, top row first) as an 8-bit RGB PNG. The file is
// written beside `path` and renamed over it, so a failed write never leaves half a
// picture in place of an earlier one. False, with errno set, when the size does not
// match the pixels or the file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels);

}  // namespace ozmira
