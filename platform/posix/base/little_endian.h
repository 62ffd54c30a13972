// Little-endian numbers in byte buffers: the byte order of every resource format.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ozmira::platform {

// Callers check that the bytes exist.
inline std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Both bytes are promoted to int before the shift, so the high one loses no bits, and << binds
  // tighter than |: bytes 34 12 (hex) give 0x1234.
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t ReadDword(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each half is widened to unsigned 32 bits first; a high word of 0x8000 or more would not fit a
  // signed int once shifted by 16.
  return static_cast<std::uint32_t>(ReadWord(bytes, at)) |
         static_cast<std::uint32_t>(ReadWord(bytes, at + 2)) << 16;
}

// Overwrites bytes that must already exist; AppendWord grows the buffer instead.
inline void WriteWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void WriteDword(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  WriteWord(bytes, at, static_cast<std::uint16_t>(value));
  WriteWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
// Low word first, so 0x12345678 is appended as 78 56 34 12.
inline void AppendDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendWord(out, static_cast<std::uint16_t>(value));
  AppendWord(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace ozmira::platform
