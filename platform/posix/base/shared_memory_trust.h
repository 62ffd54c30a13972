// Which shared-memory objects are trusted as the block. The rule is the block's leaf
// (include/ozmira/detail/block_rule.hpp), so that the stand-in, which refuses the others,
// the tools and every application that looks before it connects judge a block alike.
#pragma once

#include "include/ozmira/detail/block_rule.hpp"

namespace ozmira::platform {

using detail::IsTrustworthySharedMemory;

}  // namespace ozmira::platform
