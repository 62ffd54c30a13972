// Whether the driver took a request or answered a query. A driver clears a request's
// flag once it has acted on it, a query's flag once it has written its reply; a flag
// still raised means the driver has not (yet) seen the request, and the library,
// which never looks at a flag, would overwrite the waiting request's parameters.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "shared/SharedData.h"

namespace ozmira::cli {

// Runs `query` (a library call that raises `flag`) and says whether its reply came in
// time. A late reply of an earlier query is waited for first, a little while, so that
// it never passes for this query's; when the flag stays raised the query is not made
// at all. Needs the connection (ConnectToDriver).
bool QueryAnswered(std::uint8_t SharedData::*flag, const std::function<void()>& query);

// A driver serves the flags raised before an update within that update or the next:
// three updates with the flag still raised, or the liveness window without any update
// (a driver whose device stopped still serves requests, at its rate), and it is not
// coming.
inline constexpr int kUpdatesToTakeARequest = 3;

struct FlagWait {
  bool taken;                        // the driver cleared the flag
  std::chrono::milliseconds waited;  // how long it was waited for
};

// Waits until the driver has cleared `flag`, as bounded above. Needs the connection.
FlagWait WaitUntilTaken(std::uint8_t SharedData::*flag);

// For the tool's `command`: makes the request of kind `kind` (`request` raises `flag` and returns
// the line that names it) once the driver has taken any earlier one of its kind, whose parameters
// it would otherwise overwrite; then prints "<line>: taken" and returns 0, or says on standard
// error that the driver did not take it and returns 1. Needs the connection.
int MakeRequest(const char* command, const char* kind, std::uint8_t SharedData::*flag,
                const std::function<std::string()>& request);

}  // namespace ozmira::cli
