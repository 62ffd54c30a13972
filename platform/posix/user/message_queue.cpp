/*
 * Gives each thread a message queue and implements retrieving, posting, sending and dispatching on
 * it. Retrieve looks once at everything that waits, in a fixed order; GetMessageA alternates it
 * with WaitForMore, which sleeps on the queue's eventfd and the display's connection. Other
 * threads add entries under WindowLock and then wake the eventfd. On the virtual test clock,
 * waiting moves time forward to the next timer or scheduled event instead of sleeping until it.
 */
#include "platform/posix/user/message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/base/clock.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/present/present.h"
#include "platform/posix/user/compose.h"
#include "platform/posix/user/timers.h"
#include "platform/posix/user/window_registry.h"
#include "platform/testing.h"

namespace ozmira::platform {

// Non-blocking, because Drain reads until a read fails; a blocking descriptor would hang it there.
MessageQueue::MessageQueue() : wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MessageQueue::~MessageQueue() {
  if (wakeDescriptor >= 0) close(wakeDescriptor);
}

// The write adds to a counter that stays readable until drained, so a wake-up sent between a look
// at the queue and the poll still ends that poll.
void MessageQueue::Wake() const {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(wakeDescriptor, &one, sizeof one);
}

// One read returns the whole counter and resets it, so many wake-ups collapse into one; the next
// read fails and ends the loop.
void MessageQueue::Drain() const {
  std::uint64_t count = 0;
  while (read(wakeDescriptor, &count, sizeof count) > 0) {
  }
}

const std::shared_ptr<MessageQueue>& ThisThreadQueue() {
  // Shared, because windows hold their thread's queue too, and it must last as long as they refer
  // to it.
  thread_local const std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
  return queue;
}

// A null window accepts every target, -1 only messages without a window, and any other handle only
// that exact window, not its children. A range of 0 to 0 means no range; otherwise both ends are
// included.
bool MessageFilter::Accepts(HWND target, UINT message) const {
  if (window == reinterpret_cast<HWND>(-1) && target) return false;
  if (window && window != reinterpret_cast<HWND>(-1) && target != window) return false;
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

namespace {

// `list` selects the posted or the input list of the window's own queue, which may belong to
// another thread; hence the lock and the wake-up.
void Deliver(const std::shared_ptr<Window>& window, std::deque<MSG> MessageQueue::*list,
             const MSG& message) {
  std::lock_guard lock(WindowLock());
  (window->queue.get()->*list).push_back(message);
  window->queue->Wake();
}

DWORD MessageTime() { return static_cast<DWORD>(NowMilliseconds()); }

void PresentExposedWindows(MessageQueue& queue) {
  std::vector<HWND> exposed;
  {
    // The list is swapped out so that the lock is free while the windows are presented and other
    // threads can add exposures.
    std::lock_guard lock(WindowLock());
    exposed.swap(queue.exposed);
  }
  for (HWND handle : exposed)
    if (std::shared_ptr<Window> window = WindowOf(handle)) PresentWindow(window);
}

bool TakeFrom(std::deque<MSG>& list, const MessageFilter& filter, bool remove, MSG* out) {
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const MSG& m) { return filter.Accepts(m.hwnd, m.message); });
  if (found == list.end()) return false;
  *out = *found;
  if (remove) list.erase(found);
  return true;
}

// A window of the queue that waits to be painted, the earliest created first.
bool TakePaint(const MessageQueue& queue, const MessageFilter& filter, MSG* out) {
  // WM_PAINT is never stored but derived from the window's pending update, so there is nothing to
  // remove, and it is found again until that update is cleared.
  for (const std::shared_ptr<Window>& window : AllWindows()) {
    if (window->queue.get() != &queue || !window->update || !IsShown(*window)) continue;
    if (!filter.Accepts(window->handle, WM_PAINT)) continue;
    *out = MSG{window->handle, WM_PAINT, 0, 0, 0, {}};
    return true;
  }
  return false;
}

// One look at everything that waits, in the order of retrieval.
bool Retrieve(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
  Presentation().dispatchEvents();
  PresentExposedWindows(queue);
  std::lock_guard lock(WindowLock());
  bool found =
      TakeFrom(queue.posted, filter, remove, out) || TakeFrom(queue.input, filter, remove, out);
  // Quit is a flag, not a list entry: it shows only when no posted or input message matches,
  // ignores the filter, and after several PostQuitMessage calls yields one WM_QUIT with the last
  // code.
  if (!found && queue.quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {}};
    if (remove) queue.quit = false;
    found = true;
  }
  // Paints and then timers come last, so a steady stream of posted messages or input holds them
  // back.
  found = found || TakePaint(queue, filter, out) || TakeDueTimer(queue, filter, remove, out);
  // Overwrites the time set at posting with the moment of retrieval.
  if (found) out->time = MessageTime();
  return found;
}

// Waits on the queue's wake-up and the display's connection; true when either spoke.
bool WaitForDescriptors(const MessageQueue& queue, int timeout) {
  // Events the display library has already read sit in its own queue, not the socket.
  if (Presentation().dispatchEvents()) return true;
  pollfd descriptors[2] = {{queue.wakeDescriptor, POLLIN, 0},
                           {Presentation().eventDescriptor(), POLLIN, 0}};
  // Without a display connection the descriptor is negative and only the wake-up is polled.
  nfds_t count = descriptors[1].fd >= 0 ? 2 : 1;
  int ready = poll(descriptors, count, timeout);
  // Draining loses nothing: entries are put in the queue before its wake-up is written, so the
  // caller's next look finds them.
  queue.Drain();
  return ready > 0;
}

// Waits until something may have come: a wake-up, display events, a timer's moment. On
// the test clock time never passes by itself, so it jumps to the next moment instead.
void WaitForMore(const MessageQueue& queue) {
  std::optional<std::uint64_t> due;
  {
    std::lock_guard lock(WindowLock());
    due = NextTimerDue(queue);
  }
  if (ClockIsVirtual()) {
    // Anything already waiting goes before a jump in time.
    if (WaitForDescriptors(queue, 0)) return;
    std::optional<std::uint64_t> event = NextScheduledEvent();
    // The earlier moment wins: with a timer due at 500 and an event at 300 the clock moves to 300,
    // and the caller looks again. With neither, only a wake-up or the display can bring something,
    // so the wait has no limit.
    if (event && (!due || *event < *due)) due = event;
    if (due)
      AdvanceClockTo(*due);
    else
      WaitForDescriptors(queue, -1);
    return;
  }
  int timeout = -1;
  if (due) {
    std::uint64_t now = NowMilliseconds();
    // At 1000 a timer due at 1250 gives 250 ms, and one already due gives 0. The cap keeps the
    // value within an int; waking early does no harm, as GetMessageA looks again and waits anew.
    timeout = *due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*due - now, 1 << 30));
  }
  WaitForDescriptors(queue, timeout);
}

bool MakeFilter(HWND window, UINT first, UINT last, MessageFilter* filter) {
  if (window && window != reinterpret_cast<HWND>(-1)) {
    std::shared_ptr<Window> target = WindowOf(window);
    // A thread can retrieve only for its own windows; null and -1 name no particular window and
    // skip this check.
    if (!target || target->queue != ThisThreadQueue()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
  }
  *filter = MessageFilter{window, first, last};
  return true;
}

// Runs the test events whose moment has come while the thread was busy.
void RunPastEvents() {
  if (ClockIsVirtual()) AdvanceClockTo(NowMilliseconds());
}

}  // namespace

// Input for a window that no longer exists is dropped.
void QueueInput(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::shared_ptr<Window> window = WindowOf(handle))
    Deliver(window, &MessageQueue::input, MSG{handle, message, wParam, lParam, MessageTime(), {}});
}

// An exposure is no message: it goes to a separate list, which the owning thread works off at its
// next retrieval.
void QueueExposure(HWND handle) {
  std::shared_ptr<Window> window = WindowOf(handle);
  if (!window) return;
  std::lock_guard lock(WindowLock());
  window->queue->exposed.push_back(handle);
  window->queue->Wake();
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

// Returns 0 for WM_QUIT, 1 for any other message and -1 for a null pointer or a bad window, so a
// caller's loop must not take every nonzero value for a message.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
  MessageFilter filter;
  if (!message) SetLastError(EINVAL);
  if (!message || !MakeFilter(window, first, last, &filter)) return -1;
  MessageQueue& queue = *ThisThreadQueue();
  for (;;) {
    RunPastEvents();
    if (Retrieve(queue, filter, true, message)) return message->message == WM_QUIT ? 0 : 1;
    WaitForMore(queue);
  }
}

// Never waits. Without PM_REMOVE the message or quit flag stays for the next call.
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  MessageFilter filter;
  if (!message) SetLastError(EINVAL);
  if (!message || !MakeFilter(window, first, last, &filter)) return FALSE;
  RunPastEvents();
  return Retrieve(*ThisThreadQueue(), filter, (remove & PM_REMOVE) != 0, message);
}

BOOL TranslateMessage(const MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return FALSE;
  WPARAM key = message->wParam;
  WPARAM character = 0;
  // 'A' (65) becomes 'a' (97); digits and the few keys below keep their code, and other keys
  // produce no character.
  if (key >= 'A' && key <= 'Z')
    character = key - 'A' + 'a';
  else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE ||
           key == VK_TAB || key == VK_BACK)
    character = key;
  if (!character) return FALSE;
  std::shared_ptr<Window> window = WindowOf(message->hwnd);
  std::shared_ptr<MessageQueue> queue = window ? window->queue : ThisThreadQueue();
  std::lock_guard lock(WindowLock());
  // Put at the front, so the character is retrieved before messages already posted and before
  // later keys, which wait in the input list.
  queue->posted.push_front(
      MSG{message->hwnd, WM_CHAR, character, message->lParam, message->time, message->pt});
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  if (message->message == WM_TIMER && message->lParam) {
    // Only a tick of a live timer calls its procedure: a posted WM_TIMER with a made-up
    // address in lParam must not be able to run code at that address.
    {
      // The lock covers only the check and is released before the timer procedure runs, which may
      // take long or use the queue itself.
      std::lock_guard lock(WindowLock());
      if (!IsLiveTimerProcedure(*ThisThreadQueue(), message->hwnd, message->wParam,
                                message->lParam))
        return 0;
    }
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                 MessageTime());
    return 0;
  }
  // The shared pointer keeps the Window object alive even if its procedure destroys the window. A
  // message without a window, or for one that is gone, yields 0.
  std::shared_ptr<Window> window = message->hwnd ? WindowOf(message->hwnd) : nullptr;
  return window ? CallProcedure(window, message->message, message->wParam, message->lParam) : 0;
}

// No wake-up is needed: the queue belongs to the calling thread, which is running and so not
// waiting on it.
void PostQuitMessage(int code) {
  MessageQueue& queue = *ThisThreadQueue();
  std::lock_guard lock(WindowLock());
  queue.quit = true;
  queue.quitCode = code;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG posted{window, message, wParam, lParam, MessageTime(), {}};
  // Without a window the message goes to the calling thread's own queue.
  if (!window) {
    std::lock_guard lock(WindowLock());
    ThisThreadQueue()->posted.push_back(posted);
    return TRUE;
  }
  std::shared_ptr<Window> target = LiveWindow(window);
  if (!target) return FALSE;
  Deliver(target, &MessageQueue::posted, posted);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> target = LiveWindow(window);
  if (!target) return 0;
  // The procedure is called directly, past the queue, so it must run on the window's own thread; a
  // window of another thread is refused instead of waited for.
  if (target->queue != ThisThreadQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CallProcedure(target, message, wParam, lParam);
}

namespace ozmira::testing {
void DeliverInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  platform::QueueInput(window, message, wParam, lParam);
}
}  // namespace ozmira::testing
