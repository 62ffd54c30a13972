// A window and its class as the window system keeps them: handle, class, procedure,
// queue, styles, frame, text and pixels, and the presentation backend's own record of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace ozmira::platform
