// A tick is not queued: it is made when the thread looks for a message and finds nothing
// else, so ticks missed while it was busy come as one.
#include "platform/posix/user/timers.h"

#include <algorithm>

#include "platform/posix/base/clock.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {
namespace {

std::vector<Timer>::iterator FindTimer(MessageQueue& queue, HWND window, UINT_PTR id) {
  return std::find_if(queue.timers.begin(), queue.timers.end(),
                      [&](const Timer& t) { return t.window == window && t.id == id; });
}

// The queue a timer of `window` belongs to: the window's thread's, or the caller's for
// a thread timer. Null for a window that does not exist.
std::shared_ptr<MessageQueue> QueueFor(HWND window) {
  if (!window) return ThisThreadQueue();
  std::shared_ptr<Window> target = LiveWindow(window);
  if (!target) return nullptr;
  return target->queue;
}

// A thread timer identifier that no live thread timer has; never 0.
UINT_PTR FreshThreadTimerId(MessageQueue& queue) {
  for (;;) {
    UINT_PTR id = queue.nextThreadTimer++;
    if (id != 0 && FindTimer(queue, nullptr, id) == queue.timers.end()) return id;
  }
}

}  // namespace

std::optional<std::uint64_t> NextTimerDue(const MessageQueue& queue) {
  std::optional<std::uint64_t> next;
  for (const Timer& timer : queue.timers)
    if (!next || timer.due < *next) next = timer.due;
  return next;
}

bool TakeDueTimer(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* tick) {
  std::uint64_t now = NowMilliseconds();
  Timer* earliest = nullptr;
  for (Timer& timer : queue.timers)
    if (timer.due <= now && filter.Accepts(timer.window, WM_TIMER) &&
        (!earliest || timer.due < earliest->due))
      earliest = &timer;
  if (!earliest) return false;
  *tick = MSG{earliest->window,
              WM_TIMER,
              earliest->id,
              reinterpret_cast<LPARAM>(earliest->procedure),
              0,
              {}};
  if (remove) {
    std::uint64_t missed = (now - earliest->due) / earliest->period;
    earliest->due += (missed + 1) * earliest->period;
  }
  return true;
}

bool IsLiveTimerProcedure(const MessageQueue& queue, HWND window, UINT_PTR id, LPARAM procedure) {
  return std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& t) {
    return t.window == window && t.id == id && reinterpret_cast<LPARAM>(t.procedure) == procedure;
  });
}

void RemoveTimersOf(MessageQueue& queue, HWND window) {
  std::erase_if(queue.timers, [window](const Timer& t) { return t.window == window; });
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  std::shared_ptr<MessageQueue> queue = QueueFor(window);
  if (!queue) return 0;
  UINT period = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard lock(WindowLock());
  auto existing = FindTimer(*queue, window, id);
  if (!window && existing == queue->timers.end()) id = FreshThreadTimerId(*queue);
  Timer timer{window, id, period, procedure, NowMilliseconds() + period};
  if (existing != queue->timers.end())
    *existing = timer;
  else
    queue->timers.push_back(timer);
  queue->Wake();
  return id ? id : 1;
}
