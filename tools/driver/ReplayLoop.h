// The replay's loop: each frame of the recording at its own time, which the Timeline
// keeps in microseconds: it begins with the play and stands still while a test has
// paused it; between frames the schedule's updates serve the requests.
#pragma once

#include "tools/driver/DriverLoop.h"
#include "tools/driver/Replay.h"

namespace ozmira::driver {

// Runs until the driver is asked to stop; the driver's exit status: 1 when part of the
// recording could not be read, else 0.
int RunReplay(DriverLoop& loop, Replay& replay);

}  // namespace ozmira::driver
