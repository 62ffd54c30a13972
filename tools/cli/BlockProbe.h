// A look at the block from outside the library: whether it exists, whose it is, and
// whether the library would accept it, so that the tool can say so in one line instead
// of letting the library's message box say it. Each platform has its own file (posix/,
// win32/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ozmira::cli {

struct BlockProbe {
  std::string name;  // the name looked for (on POSIX the namespace included)
  bool exists = false;
  // The owner's user id and the permission bits, where the platform has them (POSIX);
  // on Windows the block is the session's.
  std::optional<unsigned> owner;
  std::string ownerText;  // "uid 1000 (you)", "uid 0 (root)", with `owner`
  unsigned mode = 0;
  long long size = 0;
  // With `inode`, tells a new driver's block from the old one (on Windows a new driver
  // takes over the very block, which is the same as long as anyone holds it).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Why the library would refuse the block ("" when it would accept it, or when there
  // is none).
  std::string refusal;

  bool Acceptable() const { return exists && refusal.empty(); }
  bool SameBlock(const BlockProbe& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
};

BlockProbe ProbeBlock();

}  // namespace ozmira::cli
