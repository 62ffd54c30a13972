// A driver that runs on its own once its block exists (--background), and the end of a
// running driver from another command (--stop). Both wait, for a bounded time, for what
// they promise: a block that a library can connect to, a block that is gone. POSIX
// forks and signals (posix/); Windows has neither (win32/).
#pragma once

namespace ozmira::driver {

// How long --background waits for the block and --stop for the driver's end.
inline constexpr int kBackgroundWaitMilliseconds = 10000;

// Returns only in the process that goes on as the driver, detached from the terminal.
// The calling process waits there until that driver calls ReportReady (then prints its
// PID and exits 0) or ends first (then exits with its status).
void DetachIntoBackground();
// The block is published: a detached driver lets its caller return. Without
// DetachIntoBackground, nothing.
void ReportReady();

// Ends the driver of this namespace (OZMIRA_NAMESPACE) and waits until it has removed
// its block; the exit status: 0 it stopped, 1 none runs or it did not stop in time.
int StopRunningDriver();

}  // namespace ozmira::driver
