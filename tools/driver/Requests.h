// Serving the library's request flags.
#pragma once

#include "shared/SharedData.h"

namespace ozmira::driver {

// Acts on every raised request flag and clears it.
void ServeRequests(SharedData& block);

}  // namespace ozmira::driver
