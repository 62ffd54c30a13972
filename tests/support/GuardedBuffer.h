// A caller's buffer with guard bytes on both sides, for checking that the library writes
// no byte before or behind a buffer of the documented size. Header-only, so that unit
// tests, end-to-end tests and fuzz harnesses share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ozmira::test {

inline constexpr std::uint8_t kUntouched = 0xEE;

// `size` bytes with guard bytes on both sides, all kUntouched at the start.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size) : size_(size), bytes_(size + 2 * kGuard, kUntouched) {}
  unsigned char* data() { return bytes_.data() + kGuard; }
  // True when the guards and every byte from `from` on still hold kUntouched.
  bool UntouchedFrom(std::size_t from) const {
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      if ((i < kGuard || i >= kGuard + from) && bytes_[i] != kUntouched) return false;
    return true;
  }
  bool Holds(const std::uint8_t* expected, std::size_t count) {
    return std::memcmp(data(), expected, count) == 0;
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kGuard = 64;
  std::size_t size_;
  std::vector<unsigned char> bytes_;
};

}  // namespace ozmira::test
