// The window system's own state: classes, the live windows and their order on the
// screen. Shared by the queue, the window calls, painting, dialogs and the presentation
// backends.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/gdi/surface.h"
#include "platform/posix/types.h"
#include "platform/posix/user/window.h"

namespace ozmira::platform {

struct MessageQueue;

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool platform = false;  // one of the platform's own classes, there for every instance
};

// State that one of the platform's own classes (dialog, static, button) keeps with each
// of its windows; released with the window.
struct WindowExtension {
  virtual ~WindowExtension() = default;
};

// A top-level window's own frame around its client area: how far the client area stands
// in from each edge of the window. It is worked out from the styles when the window is
// made and again only when it is told of a frame change (SetWindowPos with
// SWP_FRAMECHANGED): a style change alone leaves the frame, and with it the client area,
// as it was.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool captioned = false;  // a title bar, in the top band: the window manager's to draw

  bool operator==(const Frame&) const = default;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  std::shared_ptr<MessageQueue> queue;  // of the thread that created it
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // WS_CHILD windows
  HWND owner = nullptr;   // top-level windows
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  POINT origin{};  // of the window's frame: on the screen, or in its parent's client area
  Frame frame;
  std::string text;
  std::shared_ptr<Surface> surface = std::make_shared<Surface>();  // the client area
  HRGN update = nullptr;  // null when nothing waits to be painted
  bool erase = false;     // the next paint erases first
  bool destroying = false;
  std::unique_ptr<WindowExtension> extension;
  void* presentation = nullptr;  // the backend's own record of a top-level window

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  int Width() const { return surface->width + frame.left + frame.right; }
  int Height() const { return surface->height + frame.top + frame.bottom; }
};

// The colour (0x00RRGGBB) of a window's frame in the screen's picture, and of its own thin
// border on a display.
inline constexpr std::uint32_t kFrameColour = 0x646464;

// The frame that the styles give a top-level window. A title bar (WS_CAPTION) comes with
// the platform's fixed dialog frame: 3 pixels at the sides and the bottom, 3 + 19 at the
// top; a thin border without a title bar (WS_BORDER, WS_DLGFRAME, WS_THICKFRAME or
// WS_EX_DLGMODALFRAME) is 1 pixel all round; child windows and bare pop-ups have none.
Frame FrameOf(DWORD style, DWORD exStyle);

// The size of a window of these styles whose client area is `client`.
SIZE WindowSizeFor(SIZE client, DWORD style, DWORD exStyle);

// Serialises every change of the window system's state: windows, classes, queues,
// timers. Recursive; window procedures are never called with it held.
std::recursive_mutex& WindowLock();

// The live window of a handle, or null (also for a handle of a window that is gone).
std::shared_ptr<Window> WindowOf(HWND handle);
// WindowOf, setting ERROR_INVALID_WINDOW_HANDLE as the last error when there is none.
std::shared_ptr<Window> LiveWindow(HWND handle);
// Every live window, in the order of creation (a parent before its children).
std::vector<std::shared_ptr<Window>> AllWindows();
std::vector<std::shared_ptr<Window>> ChildrenOf(HWND parent);
std::vector<std::shared_ptr<Window>> OwnedBy(HWND owner);
// Gives the window a handle never used before and makes it live.
HWND AddWindow(const std::shared_ptr<Window>& window);
void RemoveWindow(HWND handle);

// The window itself when top-level, else its top-level ancestor.
std::shared_ptr<Window> TopLevelOf(const std::shared_ptr<Window>& window);
// Visible itself and every ancestor.
bool IsShown(const Window& window);
// Where the window's client area starts on the screen.
POINT ClientOriginOnScreen(const Window& window);

// The deepest shown window under `point` (client coordinates of `top`): `top` itself
// or one of its descendants; `local` gets the point in that window's client coordinates.
std::shared_ptr<Window> WindowAt(const std::shared_ptr<Window>& top, POINT point, POINT* local);

// Top-level windows from the bottom of the z-order to the top; topmost windows
// (WS_EX_TOPMOST) always above the others.
std::vector<std::shared_ptr<Window>> ZOrder();
// Puts a top-level window at the top of its band.
void Raise(HWND handle);

// Calls the window's procedure (without the lock held) and returns its result.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                      LPARAM lParam);

// The class of that name (without regard to case) or atom: the instance's own first,
// then the platform's. Null when there is none.
std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom, HINSTANCE instance);
// Registers one of the platform's own classes, with the standard arrow as its cursor;
// `atom` 0 gives it a fresh one.
ATOM RegisterPlatformClass(const char* name, WNDPROC procedure, HBRUSH background, ATOM atom = 0);

// The screen in pixels, as the backend sees it.
SIZE ScreenSize();

}  // namespace ozmira::platform
