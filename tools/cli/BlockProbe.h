// A look at the block from outside the library (the public C++ header's look), put in
// the tool's words: whether it exists, whose it is, and why the library would refuse
// it, so that the tool can say so in one line instead of the library's message box.
#pragma once

#include <optional>
#include <ozmira/block.hpp>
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
  // Why the library would refuse the block ("" when it would accept it, or when there
  // is none).
  std::string refusal;

  bool Acceptable() const { return exists && refusal.empty(); }
};

BlockProbe ProbeBlock();

}  // namespace ozmira::cli
