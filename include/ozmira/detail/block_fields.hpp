// The few fields of the block that the C++ API reads through the view OZ_Initialize
// returns, where no export tells what it needs: whether the driver served a query (its
// flag is back to 0) and how long the reply is. Offsets and widths of the block's fixed
// layout, held to the library's own record by static_asserts in shared/SharedData.h. A
// leaf: the library takes it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ozmira::detail {

inline constexpr std::size_t kInfoReplyOffset = 12;
inline constexpr std::size_t kInfoReplySize = 640;
inline constexpr std::size_t kIRCodeSize = 512;
inline constexpr std::size_t kImageDataSize = 530;
inline constexpr std::size_t kIRCodeRequestOffset = 1188;
inline constexpr std::size_t kInfoRequestOffset = 1195;
inline constexpr std::size_t kInfoLengthOffset = 1288;

// One load of the field at its own width, as the driver's stores are.
inline std::uint8_t LoadByte(const void* view, std::size_t offset) {
  return *(static_cast<const volatile std::uint8_t*>(view) + offset);
}
inline std::int32_t LoadInt32(const void* view, std::size_t offset) {
  return *reinterpret_cast<const volatile std::int32_t*>(static_cast<const char*>(view) + offset);
}

}  // namespace ozmira::detail
