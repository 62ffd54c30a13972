// The POSIX shared-memory name of a mapping name: "/" + $OZMIRA_NAMESPACE + name. The
// rule is the block's leaf (include/ozmira/detail/block_rule.hpp), so that the stand-in,
// the tools and the applications that look for the block before they connect agree on it.
#pragma once

#include "include/ozmira/detail/block_rule.hpp"

namespace ozmira::platform {

using detail::kBlockName;
using detail::PosixSharedMemoryName;

}  // namespace ozmira::platform
