// A look at the block from outside the library: whether it exists, whose it is, and
// whether the library would accept it, so that the tool can say so in one line instead
// of letting the library's message box say it.
#pragma once

#include <sys/types.h>

#include <string>

namespace ozmira::cli {

struct BlockProbe {
  std::string name;  // the POSIX name looked for, the namespace included
  bool exists = false;
  uid_t owner = 0;
  mode_t mode = 0;  // permission bits only
  long long size = 0;
  dev_t device = 0;  // with `inode`, tells a new driver's block from the old one
  ino_t inode = 0;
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
