#include "tools/driver/StopRequest.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

namespace ozmira::driver {
namespace {

std::atomic<bool> stopRequested{false};

// Runs on a thread of its own; the system ends the process once a close, logoff or
// shutdown handler returns, so those give the loop a moment to remove the block.
BOOL WINAPI RequestStop(DWORD event) {
  stopRequested = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(500);
  return TRUE;
}

}  // namespace

void WatchForStopRequests() { SetConsoleCtrlHandler(RequestStop, TRUE); }

bool StopRequested() { return stopRequested; }

}  // namespace ozmira::driver
