// A thread's message queue: what waits for the thread, how it is woken, and its timers.
// Every field is guarded by WindowLock(); other threads post into it and wake it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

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

struct MessageQueue {
  MessageQueue();
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Ends a wait of the queue's thread; callable from any thread.
  void Wake() const;
  // Clears the wake-ups that have come.
  void Drain() const;

  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::vector<HWND> exposed;  // top-level windows whose pixels the display lost
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 1;
  const int wakeDescriptor;  // an eventfd
};

// The calling thread's queue, made on first use.
const std::shared_ptr<MessageQueue>& ThisThreadQueue();

// Which messages a retrieval takes: GetMessageA's window and range.
struct MessageFilter {
  HWND window = nullptr;  // null: all; (HWND)-1: thread messages only
  UINT first = 0;
  UINT last = 0;

  bool Accepts(HWND target, UINT message) const;
};

// Queues input for the window's thread (dropped for a window that is gone).
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the window's thread to show the window's pixels again.
void QueueExposure(HWND window);

// Timers (timers.cpp), all with the lock held:
// the earliest moment a timer of the queue comes due;
std::optional<std::uint64_t> NextTimerDue(const MessageQueue& queue);
// the tick of the earliest due timer that the filter accepts; with `remove` the timer's
// next tick moves past now, keeping its rhythm;
bool TakeDueTimer(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* tick);
// whether a tick with this timer procedure comes from a live timer;
bool IsLiveTimerProcedure(const MessageQueue& queue, HWND window, UINT_PTR id, LPARAM procedure);
void RemoveTimersOf(MessageQueue& queue, HWND window);

}  // namespace ozmira::platform
