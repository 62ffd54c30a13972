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
  // Whoever read the driver's messages may have gone: a message that finds no reader is
  // lost, and the driver goes on (and removes its block at its end) all the same.
  signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stopRequested != 0; }

}  // namespace ozmira::driver
