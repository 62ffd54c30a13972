// Copies out of the block's reply areas. A length comes from the driver (or from a
// caller) and is never trusted: it is clamped to its area, so a broken or hostile
// driver cannot make a copy leave the area or overrun a caller's buffer of the area's
// documented size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ozmira {

// `length` clamped to 0..area: a negative length copies nothing, one beyond the area
// the whole area.
inline std::size_t BoundedLength(std::int32_t length, std::size_t area) {
  return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), area);
}

// Copies the first BoundedLength(length, area) bytes of `from` into `to` and returns
// how many it copied; a null `to` receives nothing. The length is read once, by the
// caller, so that the count copied and the count handed back are the same.
inline std::size_t CopyBounded(const std::uint8_t* from, std::int32_t length, std::size_t area,
                               unsigned char* to) {
  std::size_t count = to ? BoundedLength(length, area) : 0;
  if (count) std::memcpy(to, from, count);
  return count;
}

}  // namespace ozmira
