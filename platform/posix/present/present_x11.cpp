// The X11 backend: every top-level window is an X window of its client area (a thin
// border of the window's own is the X window's border; a title bar and its frame are the
// window manager's decoration around it), painted from the window's
// pixels with XPutImage and again on exposure. The window manager's close request, keys
// and the left mouse button come back as the platform's input messages.
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/posix/present/present.h"
#include "platform/posix/present/x11_connection.h"
#include "platform/posix/present/x11_keyboard.h"
#include "platform/posix/present/x11_window_manager.h"
#include "platform/posix/user/presentation_input.h"

namespace ozmira::platform {

Connection& X() {
  static Connection connection;
  return connection;
}

namespace {

bool ConnectX11() { return OpenedDisplay() != nullptr; }

SIZE X11ScreenSize() {
  Connection& x = X();
  return SIZE{DisplayWidth(x.display, x.screen), DisplayHeight(x.display, x.screen)};
}

// Stacks the X windows as ZOrder() has them: without a window manager nobody else keeps
// topmost windows above the rest.
void Restack() {
  Connection& x = X();
  for (const std::shared_ptr<Window>& window : ZOrder())
    if (X11Window* record = RecordOf(*window); record && record->mapped)
      x.xlib.XRaiseWindow(x.display, record->id);
}

void CreateX11Window(Window& window) {
  Connection& x = X();
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // exposures show the window's pixels, not a fill
  attributes.border_pixel = kFrameColour;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | StructureNotifyMask;
  auto width = static_cast<unsigned>(std::max(1, window.surface->width));
  auto height = static_cast<unsigned>(std::max(1, window.surface->height));
  POINT origin = XOrigin(window);
  ::Window id = x.xlib.XCreateWindow(x.display, x.root, static_cast<int>(origin.x),
                                     static_cast<int>(origin.y), width, height, XBorder(window),
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
  auto* record = new X11Window{.id = id};
  SetSizeHints(*record, window);
  x.xlib.XSetWMProtocols(x.display, id, &x.atoms.deleteWindow, 1);
  if (window.windowClass && window.windowClass->cursor)
    x.xlib.XDefineCursor(x.display, id, x.arrow);
  window.presentation = record;
  {
    std::lock_guard lock(WindowLock());
    x.windows[id] = window.handle;
  }
  TellWindowManager(window, *record);
  x.xlib.XFlush(x.display);
}

void DestroyX11Window(Window& window) {
  X11Window* record = RecordOf(window);
  if (!record) return;
  Connection& x = X();
  {
    std::lock_guard lock(WindowLock());
    x.windows.erase(record->id);
  }
  x.xlib.XDestroyWindow(x.display, record->id);
  x.xlib.XFlush(x.display);
  delete record;
  window.presentation = nullptr;
}

void ShowX11Window(Window& window, bool shown) {
  X11Window* record = RecordOf(window);
  if (!record) return;
  Connection& x = X();
  if (shown && !record->mapped) {
    // A window manager may have dropped the states when the window was last hidden.
    TellWindowManager(window, *record);
    SetBelonging(window, *record);
    x.xlib.XMapWindow(x.display, record->id);
  }
  if (!shown && record->mapped) x.xlib.XUnmapWindow(x.display, record->id);
  if (!shown) record->viewable = false;
  record->mapped = shown;
  if (shown) Restack();
  x.xlib.XFlush(x.display);
}

void UpdateX11Window(Window& window) {
  X11Window* record = RecordOf(window);
  if (!record) return;
  TellWindowManager(window, *record);
  Restack();
  Connection& x = X();
  x.xlib.XFlush(x.display);
}

void PlaceX11Window(Window& window) {
  X11Window* record = RecordOf(window);
  if (!record) return;
  Connection& x = X();
  AwaitShown(*record);
  POINT origin = XOrigin(window);
  SetSizeHints(*record, window);
  TellWindowManager(window, *record);
  x.xlib.XSetWindowBorderWidth(x.display, record->id, XBorder(window));
  x.xlib.XMoveResizeWindow(x.display, record->id, static_cast<int>(origin.x),
                           static_cast<int>(origin.y),
                           static_cast<unsigned>(std::max(1, window.surface->width)),
                           static_cast<unsigned>(std::max(1, window.surface->height)));
  x.xlib.XFlush(x.display);
}

void PresentX11Window(Window& window, const Surface& pixels, const RECT& area) {
  X11Window* record = RecordOf(window);
  Connection& x = X();
  RECT shown{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
             std::min<LONG>(area.right, pixels.width), std::min<LONG>(area.bottom, pixels.height)};
  if (!record || !x.showsPixels || shown.right <= shown.left || shown.bottom <= shown.top) return;
  XImage* image =
      x.xlib.XCreateImage(x.display, DefaultVisual(x.display, x.screen), 24, ZPixmap, 0,
                          reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels.pixels.data())),
                          static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height),
                          32, pixels.width * 4);
  if (!image) return;
  // The words are in this machine's byte order; the server converts as it needs.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (shown.left == 0 && shown.top == 0 && shown.right == pixels.width &&
      shown.bottom == pixels.height)
    record->wholePut = NextRequest(x.display);
  x.xlib.XPutImage(x.display, record->id, DefaultGC(x.display, x.screen), image, shown.left,
                   shown.top, shown.left, shown.top,
                   static_cast<unsigned>(shown.right - shown.left),
                   static_cast<unsigned>(shown.bottom - shown.top));
  image->data = nullptr;  // the pixels stay the window's
  XDestroyImage(image);
  x.xlib.XFlush(x.display);
}

int X11EventDescriptor() { return ConnectionNumber(X().display); }

WPARAM VirtualKey(KeySym key) {
  if (key >= XK_a && key <= XK_z) return 'A' + (key - XK_a);
  if (key >= XK_A && key <= XK_Z) return 'A' + (key - XK_A);
  if (key >= XK_0 && key <= XK_9) return '0' + (key - XK_0);
  if (key >= XK_F1 && key <= XK_F12) return 0x70 + (key - XK_F1);
  switch (key) {
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Tab:
      return VK_TAB;
    case XK_BackSpace:
      return VK_BACK;
    case XK_Left:
      return VK_LEFT;
    case XK_Up:
      return VK_UP;
    case XK_Right:
      return VK_RIGHT;
    case XK_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

// Keys go to the top-level window that has the focus.
void QueueKey(HWND window, XKeyEvent& event) {
  WPARAM key = VirtualKey(X().xlib.XLookupKeysym(&event, 0));
  if (!key) return;
  bool released = event.type == KeyRelease, alt = (event.state & Mod1Mask) != 0;
  UINT message =
      alt ? (released ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (released ? WM_KEYUP : WM_KEYDOWN);
  auto scanCode = static_cast<LPARAM>(event.keycode >= 8 ? event.keycode - 8 : 0);
  LPARAM details =
      1 | (scanCode & 0xFF) << 16 | (alt ? LPARAM{1} << 29 : 0) | (released ? LPARAM{3} << 30 : 0);
  QueueInput(window, message, key, details & 0xFFFFFFFF);
}

// The left button goes to the window under the pointer, in its client coordinates.
void QueueButton(HWND handle, const XButtonEvent& event) {
  std::shared_ptr<Window> top = WindowOf(handle);
  if (!top || event.button != Button1) return;
  POINT local{};
  std::shared_ptr<Window> target = WindowAt(top, POINT{event.x, event.y}, &local);
  UINT message = event.type == ButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  QueueInput(target->handle, message, 0, MAKELPARAM(local.x, local.y));
}

// Whether the whole window was put after the server made an exposure whose event
// carries `serial` (the last request it had come to): the exposure after a window is
// mapped or resized, when its first paint follows at once, needs no second put.
bool MendedSince(HWND handle, unsigned long serial) {
  std::shared_ptr<Window> window = WindowOf(handle);
  const X11Window* record = window ? RecordOf(*window) : nullptr;
  if (!record) return false;
  const unsigned long put = record->wholePut;
  return put != 0 && static_cast<long>(put - serial) > 0;
}

void Handle(XEvent& event) {
  Connection& x = X();
  HWND window;
  {
    std::lock_guard lock(WindowLock());
    auto found = x.windows.find(event.xany.window);
    if (found == x.windows.end()) return;
    window = found->second;
  }
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0 && !MendedSince(window, event.xexpose.serial))
        QueueExposure(window);
      break;
    case MapNotify:
      // A shown window is the active one and takes the keys.
      if (std::shared_ptr<Window> shown = WindowOf(window))
        if (X11Window* record = RecordOf(*shown)) {
          record->viewable = true;
          WindowShown(*record);
        }
      break;
    case ClientMessage:
      if (event.xclient.message_type == x.atoms.protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == x.atoms.deleteWindow)
        QueueInput(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case KeyPress:
    case KeyRelease:
      QueueKey(window, event.xkey);
      break;
    case ButtonPress:
    case ButtonRelease:
      QueueButton(window, event.xbutton);
      break;
    default:
      break;
  }
}

bool DispatchX11Events() {
  Connection& x = X();
  bool any = false;
  while (x.xlib.XPending(x.display) > 0) {
    XEvent event;
    x.xlib.XNextEvent(x.display, &event);
    Handle(event);
    any = true;
  }
  return any;
}

// A box that cannot be made still reaches the user.
void ShowX11MessageBox(const std::string& caption, const std::string& text) {
  if (ShowMessageBoxWindow(caption, text) != IDOK) PrintMessageBox(caption, text);
}

}  // namespace

const PresentationBackend kX11Presentation = {
    .name = "x11",
    .onScreen = true,
    .connect = ConnectX11,
    .screenSize = X11ScreenSize,
    .createWindow = CreateX11Window,
    .destroyWindow = DestroyX11Window,
    .showWindow = ShowX11Window,
    .updateAttributes = UpdateX11Window,
    .placeWindow = PlaceX11Window,
    .present = PresentX11Window,
    .eventDescriptor = X11EventDescriptor,
    .dispatchEvents = DispatchX11Events,
    .sendKey = SendX11Key,
    .ringBell = RingX11Bell,
    .showMessageBox = ShowX11MessageBox,
};

}  // namespace ozmira::platform
