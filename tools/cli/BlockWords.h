// The tool's words for what a look at the block from outside the library found
// (ozmira::BlockProbe, the public C++ header's look): why the library would refuse it and
// whose it is, so that the tool can say so in one line instead of the library's message box.
#pragma once

#include <ozmira/block.hpp>
#include <string>

namespace ozmira::cli {

// Why the library would refuse the block ("owned by user 65534, neither you nor root");
// "" when it would accept it, or when there is none.
std::string RefusalText(const BlockProbe& probe);

// "uid 1000 (you)", "uid 0 (root)"; "" where the platform tells no owner (Windows, where
// the block is the session's) or the block was not examined.
std::string OwnerText(const BlockProbe& probe);

}  // namespace ozmira::cli
