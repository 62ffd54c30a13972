#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "tools/view/RandomToken.h"

namespace ozmira::view {

std::optional<std::string> RandomToken() {
  unsigned char bytes[24];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    return std::nullopt;
  return HexText(bytes, sizeof bytes);
}

}  // namespace ozmira::view
