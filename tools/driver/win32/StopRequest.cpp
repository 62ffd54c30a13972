#include "tools/driver/StopRequest.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

#include "tools/driver/win32/DriverNames.h"

namespace ozmira::driver {
namespace {

std::atomic<bool> stopRequested{false};
HANDLE stopEvent = nullptr;  // set by `ozmira-driver --stop`

// Runs on a thread of its own; the system ends the process once a close, logoff or
// shutdown handler returns, so those give the loop a moment to remove the block.
BOOL WINAPI RequestStop(DWORD event) {
  stopRequested = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(500);
  return TRUE;
}

}  // namespace

void WatchForStopRequests() {
  SetConsoleCtrlHandler(RequestStop, TRUE);
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, kStopEventName);
}

bool StopRequested() {
  return stopRequested || (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0);
}

}  // namespace ozmira::driver
