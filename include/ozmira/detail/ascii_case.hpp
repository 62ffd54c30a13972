// Names compared without regard to ASCII case, whatever the process's locale: the
// profile's sections and keys, the settings' keys, key names, host names. A leaf.
#pragma once

#include <cstddef>
#include <string_view>

namespace ozmira::detail {

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace ozmira::detail
