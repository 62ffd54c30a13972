// A thread's message queue: what waits for the thread, how it is woken, and its timers
// (timers.h).
// Every field is guarded by WindowLock(); other threads post into it and wake it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/posix/types.h"
#include "platform/posix/user/presentation_input.h"
#include "platform/posix/user/timers.h"
#include "platform/posix/user/window.h"

namespace ozmira::platform {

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


}  // namespace ozmira::platform
