// The timers of SetTimer (timers.cpp): kept in the queue of the thread they tick for, as
// moments on its clock, and asked for by that queue's retrieval. Every call here is made
// with WindowLock() held.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/posix/types.h"
#include "platform/posix/user/window.h"

namespace ozmira::platform {

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC procedure = nullptr;
  std::uint64_t due = 0;  // on the clock of the thread that set it
};

struct MessageQueue;
struct MessageFilter;

// The earliest moment a timer of the queue comes due.
std::optional<std::uint64_t> NextTimerDue(const MessageQueue& queue);
// The tick of the earliest due timer that the filter accepts; with `remove` the timer's
// next tick moves past now, keeping its rhythm.
bool TakeDueTimer(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* tick);
// Whether a tick with this timer procedure comes from a live timer.
bool IsLiveTimerProcedure(const MessageQueue& queue, HWND window, UINT_PTR id, LPARAM procedure);
// Ends the window's timers, as its destruction does.
void RemoveTimersOf(MessageQueue& queue, HWND window);

}  // namespace ozmira::platform
