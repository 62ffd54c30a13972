// Lengths that a broken or hostile driver might write: for testing that the library
// never copies outside an area, whatever the block says.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace ozmira::driver {

// Turn by turn: -1, one byte past the area, INT_MIN, 2^30, INT_MAX, -(area).
inline std::int32_t HostileLength(std::size_t area, long turn) {
  const std::int32_t size = static_cast<std::int32_t>(area);
  const std::int32_t lengths[] = {-1, size + 1, INT_MIN, 1 << 30, INT_MAX, -size};
  return lengths[static_cast<std::size_t>(turn) % (sizeof lengths / sizeof lengths[0])];
}

}  // namespace ozmira::driver
