/*
 * Turns the three signals into one flag that the main loop polls; the handler only sets it, since
 * little else is allowed there.
 */
#include "tools/driver/StopRequest.h"

#include <csignal>

namespace ozmira::driver {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

}  // namespace

void WatchForStopRequests() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

}  // namespace ozmira::driver
