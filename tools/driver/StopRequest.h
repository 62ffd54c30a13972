// The requests to end the driver that let it remove its block first: Ctrl-C, and on
// POSIX SIGTERM and SIGHUP (posix/), on Windows the console's close and break events
// (win32/).
#pragma once

namespace ozmira::driver {

// From now on such a request makes StopRequested() true instead of ending the process
// (and on POSIX a reader of its messages that has gone no longer ends it either).
void WatchForStopRequests();
bool StopRequested();

}  // namespace ozmira::driver
