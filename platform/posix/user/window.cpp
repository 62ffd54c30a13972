// Windows: creation, showing, destruction, their values and the default handling.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/posix/kernel/kernel.h"
#include "platform/posix/present/present.h"
#include "platform/posix/user/compose.h"
#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/painting.h"
#include "platform/posix/user/timers.h"
#include "platform/posix/user/window_registry.h"
#include "platform/testing.h"

namespace ozmira::platform {
namespace {

// Larger windows are cut to this on each side: no screen is larger, and the pixels
// of a window as large as a bad size asks for might not fit in memory.
constexpr int kMaxWindowSide = 16384;

// A negative size becomes 0.
int Side(int requested) { return std::clamp(requested, 0, kMaxWindowSide); }

// Gives the window its place and its pixels from what CreateWindowExA was asked.
bool PlaceWindow(Window& window, int x, int y, int width, int height) {
  if (!window.IsChild()) {
    SIZE screen = ScreenSize();
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = static_cast<int>(screen.cx / 2);
      height = static_cast<int>(screen.cy / 2);
    }
  }
  window.origin = POINT{x, y};
  window.frame = window.IsChild() ? Frame{} : FrameOf(window.style, window.exStyle);
  Surface& surface = *window.surface;
  surface.width = std::max(0, Side(width) - window.frame.left - window.frame.right);
  surface.height = std::max(0, Side(height) - window.frame.top - window.frame.bottom);
  try {
    // Room for the whole window, so that a frame taken away later needs no new memory
    // (the memory of a bitmap of that size let go comes ready, see ZeroPixels).
    const auto client = static_cast<std::size_t>(surface.width) * surface.height;
    surface.pixels = ZeroPixels(
        client, window.IsChild() ? client : static_cast<std::size_t>(Side(width)) * Side(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Destroys the window and what hangs on it, inside the call. `created` is false for a
// window whose WM_NCCREATE failed: it never got WM_CREATE, so it gets no WM_DESTROY.
void Destroy(const std::shared_ptr<Window>& window, bool created) {
  {
    std::lock_guard lock(WindowLock());
    // Set before any message goes out, so a DestroyWindow call from a handler returns FALSE
    // instead of starting again.
    window->destroying = true;
  }
  // The flag is tested for each window just before its turn, because a handler run for an earlier
  // one may have destroyed it already.
  for (const std::shared_ptr<Window>& owned : OwnedBy(window->handle))
    if (!owned->destroying) Destroy(owned, true);
  if (!window->IsChild()) Presentation().showWindow(*window, false);
  if (created) CallProcedure(window, WM_DESTROY, 0, 0);
  for (const std::shared_ptr<Window>& child : ChildrenOf(window->handle))
    if (!child->destroying) Destroy(child, true);
  // The children are gone by now, but the handle still resolves, so the window procedure can use
  // it and reach DefWindowProcA.
  CallProcedure(window, WM_NCDESTROY, 0, 0);
  {
    // The timers, the update region and the registry entry go under one lock, so no thread holding
    // it finds the window half removed.
    std::lock_guard lock(WindowLock());
    RemoveTimersOf(*window->queue, window->handle);
    DropUpdate(*window);
    RemoveWindow(window->handle);
  }
  if (!window->IsChild()) Presentation().destroyWindow(*window);
  // The parent is shown again so that the child disappears from the screen.
  if (window->IsChild())
    if (std::shared_ptr<Window> parent = WindowOf(window->parent)) PresentWindow(parent);
}

// Reads (and with `change`, replaces) one of the window's values; with the lock held.
bool AccessValue(Window& window, int index, LONG_PTR* value, bool change) {
  // `*value` carries the new value in and the old one out. The C-style casts let one lambda serve
  // integers, handles and procedure pointers.
  auto swap = [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    LONG_PTR old = (LONG_PTR)(field);
    if (change) field = (Field)(*value);
    *value = old;
  };
  // Styles read as the 32-bit values they are; the bits in `fixed` never change here.
  auto swapStyle = [&](DWORD& field, DWORD fixed) {
    LONG_PTR old = static_cast<LONG>(field);
    // Bits in `fixed` come from the field, the others from the caller. With style 0x10C00000,
    // writing 0x00800000 stores 0x10800000, so the window stays visible.
    if (change) field = (static_cast<DWORD>(*value) & ~fixed) | (field & fixed);
    *value = old;
  };
  switch (index) {
    case GWL_STYLE:
      // Visibility and being a child change only through ShowWindow and creation.
      swapStyle(window.style, WS_VISIBLE | WS_CHILD);
      return true;
    case GWL_EXSTYLE:
      swapStyle(window.exStyle, 0);
      return true;
    case GWL_HINSTANCE:
      swap(window.instance);
      return true;
    case GWL_ID:
      swap(window.id);
      return true;
    case GWL_USERDATA:
      swap(window.userData);
      return true;
    case GWL_WNDPROC:
      swap(window.procedure);
      return true;
    default:
      SetLastError(EINVAL);
      return false;
  }
}

LONG_PTR WindowValue(HWND handle, int index, LONG_PTR value, bool change) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return 0;
  {
    std::lock_guard lock(WindowLock());
    if (!AccessValue(*window, index, &value, change)) return 0;
  }
  // `value` holds the old style by now, so reading the current one back shows whether anything
  // really changed. A write that touched only the fixed bits causes no update.
  bool restyled = change && (index == GWL_STYLE || index == GWL_EXSTYLE) &&
                  WindowValue(handle, index, 0, false) != value;
  if (restyled && !window->IsChild()) Presentation().updateAttributes(*window);
  return value;
}

// A value for the 32-bit calls: the styles as their bits, anything else only when it
// fits, never cut down to a wrong address.
LONG ToLong(int index, LONG_PTR value) {
  // A style such as WS_POPUP has the top bit set and reads as a negative LONG, but its 32 bits are
  // intact. The range test below is for the other values: 0x140000000 gives 0 with EOVERFLOW.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return static_cast<LONG>(value);
  if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) {
    SetLastError(EOVERFLOW);
    return 0;
  }
  return static_cast<LONG>(value);
}

}  // namespace

Frame FrameOf(DWORD style, DWORD exStyle) {
  if (style & WS_CHILD) return {};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present. Either one
  // alone falls through to the one-pixel border.
  if ((style & WS_CAPTION) == WS_CAPTION) return {3, 3 + 19, 3, 3, true};
  bool framed = (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0 ||
                (exStyle & WS_EX_DLGMODALFRAME) != 0;
  return framed ? Frame{1, 1, 1, 1} : Frame{};
}

SIZE WindowSizeFor(SIZE client, DWORD style, DWORD exStyle) {
  Frame frame = FrameOf(style, exStyle);
  // The reverse of what PlaceWindow subtracts: a titled window needs 200 x 100 for a client area
  // of 194 x 75.
  return SIZE{client.cx + frame.left + frame.right, client.cy + frame.top + frame.bottom};
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter) {
  std::shared_ptr<const WindowClass> windowClass = FindClass(className, instance);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Window> parentWindow = parent ? LiveWindow(parent) : nullptr;
  if ((parent && !parentWindow) || ((style & WS_CHILD) && !parentWindow)) {
    // Only a WS_CHILD window without a parent gets its error here; for a parent handle that
    // LiveWindow refuses, this function sets none.
    if (!parent) SetLastError(EINVAL);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  window->windowClass = windowClass;
  window->procedure = windowClass->procedure;
  window->queue = ThisThreadQueue();
  // Visibility is held back so that the ShowWindow call at the end finds a hidden window and does
  // the full change, including the invalidation. With the bit already set it would return early.
  window->style = style & ~WS_VISIBLE;
  window->exStyle = exStyle;
  window->instance = instance;
  window->text = windowName ? windowName : "";
  // For a child the `menu` argument carries its identifier, not a menu. A top-level window instead
  // records an owner, the top-level window that contains `parent`.
  if (window->IsChild()) {
    window->parent = parent;
    window->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (parentWindow) {
    window->owner = TopLevelOf(parentWindow)->handle;
  }
  // The pixels are allocated before the window is registered, so a failure here has nothing to
  // undo.
  if (!PlaceWindow(*window, x, y, width, height)) {
    SetLastError(ENOMEM);
    return nullptr;
  }
  // The window must be registered before WM_NCCREATE, since its procedure may already use the
  // handle.
  HWND handle = AddWindow(window);
  if (!window->IsChild()) Presentation().createWindow(*window);

  // The procedure sees the request as it was made: CW_USEDEFAULT is not replaced by the chosen
  // numbers, and the style still includes WS_VISIBLE.
  CREATESTRUCTA creation{
      parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  auto creationData = reinterpret_cast<LPARAM>(&creation);
  if (!CallProcedure(window, WM_NCCREATE, 0, creationData)) {
    Destroy(window, false);
    // Set after Destroy, so that calls made by the window's handlers cannot replace the code.
    SetLastError(ECANCELED);
    return nullptr;
  }
  if (CallProcedure(window, WM_CREATE, 0, creationData) == -1) {
    // The procedure may have destroyed the window itself before returning -1; a second Destroy
    // would send the messages again.
    if (IsWindow(handle)) Destroy(window, true);
    SetLastError(ECANCELED);
    return nullptr;
  }
  if (!IsWindow(handle)) {  // the window procedure destroyed it while it was made
    SetLastError(ECANCELED);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL ShowWindow(HWND handle, int command) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return FALSE;
  bool show = command != SW_HIDE;
  bool wasVisible;
  {
    std::lock_guard lock(WindowLock());
    wasVisible = window->IsVisible();
    if (show)
      window->style |= WS_VISIBLE;
    else
      window->style &= ~WS_VISIBLE;
  }
  if (show && !window->IsChild()) Raise(handle);
  if (show == wasVisible) {
    if (show && !window->IsChild()) Presentation().showWindow(*window, true);
    return wasVisible;
  }
  if (show) InvalidateTree(window);
  if (window->IsChild()) {
    if (std::shared_ptr<Window> parent = WindowOf(window->parent)) PresentWindow(parent);
  } else {
    // A window just shown waits for its paint, which presents what it paints: its
    // pixels as they stand were never painted, and are not put on the screen.
    Presentation().showWindow(*window, show);
  }
  return wasVisible;
}

BOOL DestroyWindow(HWND handle) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return FALSE;
  // Destroy runs the window procedure directly inside this call, so it is confined to the window's
  // own thread.
  if (window->queue != ThisThreadQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (window->destroying) return FALSE;
  Destroy(window, true);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return WindowOf(handle) != nullptr; }

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> window = WindowOf(handle);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before comparing, so 0xF062 also counts as SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the top-level window to close.
      if (wParam == VK_F4) SendMessageA(TopLevelOf(window)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_ERASEBKGND:
      return FillWithClassBrush(*window, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint takes the update region although nothing is drawn here. Without it the region
      // would stay and WM_PAINT would keep coming.
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_SETTEXT: {
      {
        std::lock_guard lock(WindowLock());
        window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      }
      if (!window->IsChild()) Presentation().updateAttributes(*window);
      return TRUE;
    }
    default:
      return 0;
  }
}

LONG GetWindowLongA(HWND window, int index) {
  return ToLong(index, WindowValue(window, index, 0, false));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  // The new value is stored before ToLong looks at the old one, so 0 with EOVERFLOW means that the
  // old value did not fit, not that the write failed.
  return ToLong(index, WindowValue(window, index, value, true));
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window || !rect) return FALSE;
  *rect = RECT{0, 0, window->surface->width, window->surface->height};
  return TRUE;
}

namespace ozmira::testing {

RECT WindowScreenRect(HWND handle) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return RECT{0, 0, 0, 0};
  POINT client = ClientOriginOnScreen(*window);
  // The frame lies outside the client area, so its left and top are subtracted: a titled window
  // with its client area at (103,122) starts at (100,100).
  LONG left = client.x - window->frame.left, top = client.y - window->frame.top;
  return RECT{left, top, left + window->Width(), top + window->Height()};
}

std::string WindowText(HWND handle) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return "";
  std::lock_guard lock(WindowLock());
  return window->text;
}

WNDPROC ReplaceWindowProcedure(HWND window, WNDPROC procedure) {
  // This goes past SetWindowLongA because a 64-bit procedure address does not fit its LONG
  // argument.
  return reinterpret_cast<WNDPROC>(
      WindowValue(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure), true));
}

}  // namespace ozmira::testing

// Only frame changes: the place, the size and the z-order are not read.
BOOL SetWindowPos(HWND handle, HWND, int, int, int, int, UINT flags) {
  constexpr UINT kKeepsPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return FALSE;
  // All three flags are required; a call with just two of them is refused before anything changes.
  if ((flags & kKeepsPlace) != kKeepsPlace) {
    SetLastError(EINVAL);
    return FALSE;
  }
  if (!(flags & SWP_FRAMECHANGED) || window->IsChild()) return TRUE;
  Frame frame;
  {
    std::lock_guard lock(WindowLock());
    frame = FrameOf(window->style, window->exStyle);
  }
  // A style change that leaves the frame equal ends here, with no erase and no presentation.
  if (frame == window->frame) return TRUE;
  if (!ChangeFrame(window, frame)) {
    SetLastError(ENOMEM);
    return FALSE;
  }
  return TRUE;
}
