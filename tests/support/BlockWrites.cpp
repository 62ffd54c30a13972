/*
 * Compares the block after a call with a model of what it should hold. The block and the model
 * start from the same fill, the expected writes go into the model alone, and the call then acts on
 * the block.
 */
#include "tests/support/BlockWrites.h"

#include <cstdio>
#include <cstring>

namespace ozmira::test {

ExpectedWrite Byte(std::size_t offset, std::uint8_t value) { return {offset, {value}}; }

ExpectedWrite Int32(std::size_t offset, std::int32_t value) {
  // Shifting the unsigned form gives the two's complement bytes, so -2 becomes FE FF FF FF.
  auto bits = static_cast<std::uint32_t>(value);
  return {offset,
          {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
           static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}};
}

std::string UnexpectedBlockChanges(SharedData* block, std::uint8_t fill,
                                   const std::function<void()>& call,
                                   const std::vector<ExpectedWrite>& writes) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(block);
  std::memset(bytes, fill, kSharedDataSize);
  // A missing write goes unnoticed if its value equals the fill, so choose a fill that differs
  // from the expected bytes. Offsets must lie within the block, as the copy below does not check
  // them.
  std::vector<std::uint8_t> expected(kSharedDataSize, fill);
  for (const ExpectedWrite& write : writes)
    std::memcpy(expected.data() + write.offset, write.bytes.data(), write.bytes.size());
  call();
  std::string changes;
  for (std::size_t i = 0; i < kSharedDataSize; ++i)
    if (bytes[i] != expected[i]) {
      char line[64];
      std::snprintf(line, sizeof line, "byte %zu: expected 0x%02x, found 0x%02x\n", i, expected[i],
                    bytes[i]);
      changes += line;
    }
  return changes;
}

}  // namespace ozmira::test
