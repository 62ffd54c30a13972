/*
 * Turns 24 bytes of the kernel's randomness into text, or gives nothing if a read fails.
 */
#include "tools/view/RandomToken.h"

#include <sys/random.h>

namespace ozmira::view {

std::optional<std::string> RandomToken() {
  unsigned char bytes[24];
  std::size_t have = 0;
  while (have < sizeof bytes) {
    // A call may return fewer bytes than asked, so each continues after `have`.
    ssize_t got = getrandom(bytes + have, sizeof bytes - have, 0);
    if (got <= 0) return std::nullopt;
    have += static_cast<std::size_t>(got);
  }
  return HexText(bytes, sizeof bytes);
}

}  // namespace ozmira::view
