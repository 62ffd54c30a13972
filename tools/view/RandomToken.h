// The secret of a view's URL: 24 bytes from the system's random source, in hex.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ozmira::view {

// Nothing when the system gives no random bytes.
std::optional<std::string> RandomToken();

// The bytes in lower-case hex.
inline std::string HexText(const unsigned char* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace ozmira::view
