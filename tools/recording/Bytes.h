// The numbers of a recording file: little-endian fields of fixed size and variable-length
// ones (seven bits a byte, low bits first, the top bit set on every byte but the last),
// read from bytes whose end is checked, and appended to a frame being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ozmira::recording {

inline std::uint64_t ReadFixed(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

inline void PutFixed(std::uint8_t* at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void AppendFixed(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
  out.resize(out.size() + static_cast<std::size_t>(size));
  PutFixed(out.data() + out.size() - size, value, size);
}

inline void AppendVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<std::uint8_t>(value | 0x80));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Signed numbers as varints: 0, -1, 1, -2... become 0, 1, 2, 3...
inline std::uint64_t ZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Reads what a frame holds, in order; every read says whether the bytes were there.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t at() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }
  std::optional<std::uint64_t> Fixed(int size) {
    if (left() < static_cast<std::size_t>(size)) return std::nullopt;
    const std::uint64_t value = ReadFixed(bytes_, at_, size);
    at_ += static_cast<std::size_t>(size);
    return value;
  }
  // At most ten bytes, and none of the bits a 64-bit number cannot hold.
  std::optional<std::uint64_t> Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
      const std::uint8_t byte = bytes_[at_++];
      if (shift == 63 && byte > 1) return std::nullopt;
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
  }
  std::span<const std::uint8_t> Take(std::size_t count) {
    const auto taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace ozmira::recording
