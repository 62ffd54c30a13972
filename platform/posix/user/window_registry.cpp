/*
 * Keeps the live windows in one registry, which maps handles to shared windows and holds a
 * separate bottom-first list of top-level handles. AddWindow and RemoveWindow keep the two in
 * step, and the queries hand out shared pointers, so a result stays usable after its window leaves
 * the registry. Parent links are stored as handles and looked up again at each step, which is how
 * visibility, screen position and the top-level ancestor are found. Registry access goes through
 * the recursive WindowLock, so these functions can call one another while holding it.
 */
#include "platform/posix/user/window_registry.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {
namespace {

struct Registry {
  // Keyed by handle value; handles only grow, so this is also the order of creation.
  std::map<std::uintptr_t, std::shared_ptr<Window>> windows;
  std::vector<HWND> zOrder;  // top-level windows, bottom first
  // Handles start well above 0 and step by 4, as the platform's do; none is reused, so
  // a handle kept after its window went never names another window.
  std::uintptr_t nextHandle = 0x10000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::uintptr_t Key(HWND handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// The predicate runs with the lock held, but the result is a snapshot: callers can walk it while
// windows are added or removed, and may meet one that has since been removed.
template <class Predicate>
std::vector<std::shared_ptr<Window>> WindowsWhere(Predicate predicate) {
  std::lock_guard lock(WindowLock());
  std::vector<std::shared_ptr<Window>> found;
  for (const auto& [key, window] : TheRegistry().windows)
    if (predicate(*window)) found.push_back(window);
  return found;
}

}  // namespace

std::recursive_mutex& WindowLock() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::shared_ptr<Window> WindowOf(HWND handle) {
  std::lock_guard lock(WindowLock());
  auto& windows = TheRegistry().windows;
  auto found = windows.find(Key(handle));
  return found == windows.end() ? nullptr : found->second;
}

// The last error is left untouched on success.
std::shared_ptr<Window> LiveWindow(HWND handle) {
  std::shared_ptr<Window> window = WindowOf(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

std::vector<std::shared_ptr<Window>> AllWindows() {
  return WindowsWhere([](const Window&) { return true; });
}

std::vector<std::shared_ptr<Window>> ChildrenOf(HWND parent) {
  return WindowsWhere([parent](const Window& w) { return w.IsChild() && w.parent == parent; });
}

// A null owner selects the top-level windows that have none.
std::vector<std::shared_ptr<Window>> OwnedBy(HWND owner) {
  return WindowsWhere([owner](const Window& w) { return !w.IsChild() && w.owner == owner; });
}

// The style must be set beforehand, because WS_CHILD decides whether the window enters the
// z-order. The first two windows get handles 0x10000 and 0x10004.
HWND AddWindow(const std::shared_ptr<Window>& window) {
  std::lock_guard lock(WindowLock());
  Registry& registry = TheRegistry();
  window->handle = reinterpret_cast<HWND>(registry.nextHandle);
  registry.nextHandle += 4;
  registry.windows[Key(window->handle)] = window;
  if (!window->IsChild()) registry.zOrder.push_back(window->handle);
  return window->handle;
}

// An unknown handle changes nothing. Children and owned windows are not removed along with it.
void RemoveWindow(HWND handle) {
  std::lock_guard lock(WindowLock());
  Registry& registry = TheRegistry();
  registry.windows.erase(Key(handle));
  std::erase(registry.zOrder, handle);
}

// Gives null if the chain of parents breaks, that is, when an ancestor is no longer registered.
std::shared_ptr<Window> TopLevelOf(const std::shared_ptr<Window>& window) {
  std::shared_ptr<Window> current = window;
  while (current && current->IsChild()) current = WindowOf(current->parent);
  return current;
}

// Recurses up the parents, so one hidden or dying ancestor hides the whole branch, as does a
// parent that is gone.
bool IsShown(const Window& window) {
  std::lock_guard lock(WindowLock());
  if (!window.IsVisible() || window.destroying) return false;
  if (!window.IsChild()) return true;
  std::shared_ptr<Window> parent = WindowOf(window.parent);
  return parent && IsShown(*parent);
}

POINT ClientOriginOnScreen(const Window& window) {
  std::lock_guard lock(WindowLock());
  // A top-level window at (100, 50) with a frame of 3 left and 22 top has its client area at (103,
  // 72); a frameless child at (10, 20) in it then starts at (113, 92).
  POINT origin{window.origin.x + window.frame.left, window.origin.y + window.frame.top};
  if (window.IsChild()) {
    if (std::shared_ptr<Window> parent = WindowOf(window.parent)) {
      POINT parentOrigin = ClientOriginOnScreen(*parent);
      origin.x += parentOrigin.x;
      origin.y += parentOrigin.y;
    }
  }
  return origin;
}

// The point is not tested against `top` itself, which is the answer whenever no visible child
// contains it.
std::shared_ptr<Window> WindowAt(const std::shared_ptr<Window>& top, POINT point, POINT* local) {
  *local = point;
  std::vector<std::shared_ptr<Window>> children = ChildrenOf(top->handle);
  // The last child made lies on top.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const Window& c = **child;
    // Right and lower edges are exclusive: a frameless child at (10, 20), 50 wide, covers x from
    // 10 to 59, and the point (15, 25) becomes (5, 5) inside it.
    LONG left = c.origin.x + c.frame.left, upper = c.origin.y + c.frame.top;
    if (!c.IsVisible() || point.x < left || point.y < upper || point.x >= left + c.surface->width ||
        point.y >= upper + c.surface->height)
      continue;
    return WindowAt(*child, POINT{point.x - left, point.y - upper}, local);
  }
  return top;
}

std::vector<std::shared_ptr<Window>> ZOrder() {
  std::lock_guard lock(WindowLock());
  std::vector<std::shared_ptr<Window>> ordered;
  for (HWND handle : TheRegistry().zOrder)
    if (std::shared_ptr<Window> window = WindowOf(handle)) ordered.push_back(window);
  // Stable, so each band keeps its order: A, topmost T, B becomes A, B, T.
  std::stable_partition(ordered.begin(), ordered.end(), [](const std::shared_ptr<Window>& w) {
    return (w->exStyle & WS_EX_TOPMOST) == 0;
  });
  return ordered;
}

// Moves the handle to the end of the raw list; ZOrder applies the topmost split on reading, so an
// ordinary window still stays below topmost ones. Child handles are not in the list and are
// ignored.
void Raise(HWND handle) {
  std::lock_guard lock(WindowLock());
  auto& order = TheRegistry().zOrder;
  auto found = std::find(order.begin(), order.end(), handle);
  if (found == order.end()) return;
  order.erase(found);
  order.push_back(handle);
}

LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  WNDPROC procedure;
  {
    // The inner scope frees the lock before the call. Because the lock is recursive, a caller that
    // already holds it would still hold it during the procedure.
    std::lock_guard lock(WindowLock());
    procedure = window->procedure;
  }
  return procedure ? procedure(window->handle, message, wParam, lParam) : 0;
}

}  // namespace ozmira::platform
