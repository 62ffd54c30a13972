// The POSIX shared-memory name of a mapping name: "/" + $OZMIRA_NAMESPACE + name. It
// lives in the public C++ header, so that the stand-in, the tools and the applications
// that look for the block before they connect agree on it.
#pragma once

#include "include/ozmira/block.hpp"

namespace ozmira::platform {

using ozmira::detail::PosixSharedMemoryName;

}  // namespace ozmira::platform
