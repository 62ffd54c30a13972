// Whether the driver answered a query within the library's wait. The library raises
// the query's flag, waits 200 ms and copies whatever the reply area holds; a driver
// clears the flag once it has written its reply. A flag still raised when the library
// returns means the bytes copied are not this query's reply.
#pragma once

#include <cstdint>
#include <functional>

#include "shared/SharedData.h"

namespace ozmira::cli {

// Runs `query` (a library call that raises `flag`) and says whether its reply came in
// time. A late reply of an earlier query is waited for first, a little while, so that
// it never passes for this query's; when the flag stays raised the query is not made
// at all. Needs the connection (ConnectToDriver).
bool QueryAnswered(std::uint8_t SharedData::*flag, const std::function<void()>& query);

}  // namespace ozmira::cli
