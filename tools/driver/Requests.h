// Serving the library's request flags: each raised flag is acted on and cleared.
#pragma once

#include <cstdint>

#include "shared/SharedData.h"
#include "tools/driver/DeviceState.h"
#include "tools/driver/DriverOptions.h"

namespace ozmira::driver {

// Acts on every raised request flag and clears it. Queries and code fetches are
// answered `replyDelayMilliseconds` after the flag was first seen (never with
// `noReplies`: their flags stay raised); their flag is cleared when the reply is in.
// `now` is the clock in milliseconds, `seconds` the simulation's time.
void ServeRequests(SharedData& block, DeviceState& state, const DriverOptions& options,
                   std::uint64_t now, double seconds);

}  // namespace ozmira::driver
