/*
 * Puts the findings of a block probe into words for the tool's messages. Both functions only read
 * the probe they are given and don't look at the block again.
 */
#include "tools/cli/BlockWords.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "tools/cli/Formats.h"

namespace ozmira::cli {

std::string RefusalText(const BlockProbe& look) {
  switch (look.refusal) {
    case BlockRefusal::none:
    case BlockRefusal::missing:
      return "";
    case BlockRefusal::unopenable:
      // With an identity it could at least be opened for reading.
      return (look.inode ? "cannot be opened for writing: " : "cannot be opened: ") +
             look.error.message();
    case BlockRefusal::foreign_owner:
      return Printf("owned by user %u, neither you nor root", look.owner);
    case BlockRefusal::others_write:
      return Printf("group or others may write it (mode %04o)", look.mode);
    case BlockRefusal::too_short:
      return Printf("%lld bytes, shorter than the block's %lld", look.size, kBlockSize);
    case BlockRefusal::unmappable:
      // Leaves the switch for the final return, which also answers for a value outside the
      // enumeration.
      break;
  }
  return "cannot be mapped";
}

std::string OwnerText([[maybe_unused]] const BlockProbe& look) {
#if !defined(_WIN32)
  // An inode of 0 means the owner field was not filled in. The caller's own id is compared first,
  // so root looking at its own block reads "uid 0 (you)".
  if (look.inode != 0)  // it was examined
    return Printf("uid %u%s", look.owner,
                  look.owner == geteuid() ? " (you)"
                  : look.owner == 0       ? " (root)"
                                          : "");
#endif
  return "";
}

}  // namespace ozmira::cli
