// The replies of the ten information queries. Texts (selectors 0 to 5) are ASCII with a
// closing NUL, which the length counts. The rest are little-endian binary records of
// fixed size:
//   6, assignment table: 4 x u32, the serial number of the handset assigned to user
//      index 0 to 3, 0 when none is;
//   7, receive strength: 4 x u8, the radio strength of each handset in percent;
//   8, channel: 1 x i32, the POD's radio channel (0 to 15);
//   9, energy map: 16 x u8, the radio energy the POD hears on channels 0 to 15.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/SharedData.h"
#include "tools/driver/DeviceState.h"

namespace ozmira::driver {

inline constexpr int kInfoSelectorCount = 10;

// The reply to `selector` at time `seconds`; empty for a selector outside 0 to 9.
std::vector<std::uint8_t> InfoReply(int selector, SharedData& block, const DeviceState& state,
                                    double seconds);

}  // namespace ozmira::driver
