// What WritePng needs of the platform (posix/: libpng and rename; win32/: the system's
// imaging component and MoveFileEx).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozmira {

// The whole PNG file in memory, 8-bit RGB, of `pixels` (0x00RRGGBB, top row first);
// false when the encoder fails. The size has been checked against the pixels.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file);

// Renames `from` over `to`, replacing it whole; false with errno set on failure.
bool RenameOver(const std::string& from, const std::string& to);

}  // namespace ozmira
