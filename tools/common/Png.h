// PNG files of pictures, for the tool's camera image, the resource generator's previews
// and the tests' screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira {

// Writes `pixels` (0x00RRGGBB, row-major, top row first) as an 8-bit RGB PNG, through
// WriteWholeFile (OutputFile.h): a failed write never leaves half a picture in place of an
// earlier one, and nothing planted at the name is written through. False when the size
// does not match the pixels or the file cannot be written; `why` (when given) then holds
// one line saying why.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string* why = nullptr);

}  // namespace ozmira
