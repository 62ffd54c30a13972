// Checks that an operation writes exactly the bytes of the block it should and leaves
// every other byte alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/SharedData.h"

namespace ozmira::test {

struct ExpectedWrite {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

ExpectedWrite Byte(std::size_t offset, std::uint8_t value);
ExpectedWrite Int32(std::size_t offset, std::int32_t value);  // little-endian

// Fills the whole block with `fill`, runs `call`, and describes every byte that then
// differs from the fill with the expected writes applied, one line each ("byte 654:
// expected 0x3f, found 0xa5"); "" when the call wrote exactly what was expected.
std::string UnexpectedBlockChanges(SharedData* block, std::uint8_t fill,
                                   const std::function<void()>& call,
                                   const std::vector<ExpectedWrite>& writes);

}  // namespace ozmira::test
