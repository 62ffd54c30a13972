#include "platform/posix/present/x11_window_manager.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/posix/gdi/font.h"

namespace ozmira::platform {
namespace {

// The window's text, Windows-1252 as the platform's "A" calls take it, in UTF-8.
std::string Utf8Title(const std::string& text) {
  std::string utf8;
  for (unsigned char byte : text) {
    char32_t c = gdi::FromWindows1252(byte);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

void SetTitle(::Window id, const std::string& text) {
  Connection& x = X();
  x.xlib.XStoreName(x.display, id, text.c_str());
  std::string utf8 = Utf8Title(text);
  x.xlib.XChangeProperty(x.display, id, x.atoms.name, x.atoms.utf8, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(utf8.data()),
                         static_cast<int>(utf8.size()));
}

void SetDecoration(::Window id, bool decorated) {
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } hints{2 /* decorations given */, 0, decorated ? 1ul : 0ul, 0, 0};
  Connection& x = X();
  x.xlib.XChangeProperty(x.display, id, x.atoms.motifHints, x.atoms.motifHints, 32, PropModeReplace,
                         reinterpret_cast<unsigned char*>(&hints), 5);
}

// A mapped window's state changes go to the window manager as requests to the root.
void AskForState(::Window id, Atom state, bool on) {
  Connection& x = X();
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = id;
  request.xclient.message_type = x.atoms.state;
  request.xclient.format = 32;
  request.xclient.data.l[0] = on ? 1 : 0;  // add or remove
  request.xclient.data.l[1] = static_cast<long>(state);
  request.xclient.data.l[3] = 1;  // asked by an application
  x.xlib.XSendEvent(x.display, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                    &request);
}

void SetStates(X11Window& record, bool above, bool fullscreen) {
  Connection& x = X();
  if (!record.mapped) {
    // Before mapping the states are a property the window manager reads.
    std::vector<Atom> states;
    if (above) states.push_back(x.atoms.stateAbove);
    if (fullscreen) states.push_back(x.atoms.stateFullscreen);
    x.xlib.XChangeProperty(x.display, record.id, x.atoms.state, XA_ATOM, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(states.data()),
                           static_cast<int>(states.size()));
  } else {
    if (above != record.above) AskForState(record.id, x.atoms.stateAbove, above);
    if (fullscreen != record.fullscreen)
      AskForState(record.id, x.atoms.stateFullscreen, fullscreen);
  }
  record.above = above;
  record.fullscreen = fullscreen;
}

// The window a window without an owner belongs to: the front shown top-level window of
// its thread, when there is one.
::Window FrontWindowOfThread(const Window& window) {
  std::vector<std::shared_ptr<Window>> order = ZOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Window& other = **it;
    const X11Window* record = RecordOf(other);
    if (&other != &window && other.queue == window.queue && record && record->mapped)
      return record->id;
  }
  return 0;
}

}  // namespace

POINT XOrigin(const Window& window) {
  if (!window.frame.captioned) return window.origin;
  return POINT{window.origin.x + window.frame.left, window.origin.y + window.frame.top};
}

unsigned XBorder(const Window& window) {
  return window.frame.captioned ? 0u : static_cast<unsigned>(window.frame.left);
}

bool CoversScreen(const Window& window) {
  SIZE screen = ScreenSize();
  return !window.frame.captioned && window.origin.x <= 0 && window.origin.y <= 0 &&
         window.origin.x + window.Width() >= screen.cx &&
         window.origin.y + window.Height() >= screen.cy;
}

void SetSizeHints(const X11Window& record, const Window& window) {
  POINT origin = XOrigin(window);
  int width = std::max(1, window.surface->width), height = std::max(1, window.surface->height);
  Connection& x = X();
  XSizeHints* size = x.xlib.XAllocSizeHints();
  size->flags = USPosition | USSize | PMinSize | PMaxSize;
  size->x = static_cast<int>(origin.x);
  size->y = static_cast<int>(origin.y);
  size->width = size->min_width = size->max_width = width;
  size->height = size->min_height = size->max_height = height;
  x.xlib.XSetWMNormalHints(x.display, record.id, size);
  x.xlib.XFree(size);
}

void TellWindowManager(const Window& window, X11Window& record) {
  SetTitle(record.id, window.text);
  SetDecoration(record.id, window.frame.captioned);
  SetStates(record, (window.exStyle & WS_EX_TOPMOST) != 0, CoversScreen(window));
}

void SetBelonging(const Window& window, X11Window& record) {
  Connection& x = X();
  XWMHints* hints = x.xlib.XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  x.xlib.XSetWMHints(x.display, record.id, hints);
  x.xlib.XFree(hints);
  ::Window belongsTo = 0;
  if (!CoversScreen(window)) {
    std::shared_ptr<Window> owner = window.owner ? WindowOf(window.owner) : nullptr;
    const X11Window* ownerRecord = owner ? RecordOf(*owner) : nullptr;
    belongsTo = ownerRecord ? ownerRecord->id : FrontWindowOfThread(window);
  }
  if (belongsTo == record.transientFor) return;
  if (belongsTo)
    x.xlib.XSetTransientForHint(x.display, record.id, belongsTo);
  else
    x.xlib.XDeleteProperty(x.display, record.id, XA_WM_TRANSIENT_FOR);
  record.transientFor = belongsTo;
}

void AwaitShown(X11Window& record) {
  if (!record.mapped || record.viewable) return;
  Connection& x = X();
  struct Wanted {
    ::Window id;
  } wanted{record.id};
  auto isMapNotify = [](::Display*, XEvent* event, XPointer arg) -> Bool {
    return event->type == MapNotify &&
           event->xmap.window == reinterpret_cast<const Wanted*>(arg)->id;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  x.xlib.XFlush(x.display);
  XEvent event;
  while (
      !x.xlib.XCheckIfEvent(x.display, &event, isMapNotify, reinterpret_cast<XPointer>(&wanted))) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;  // a window manager that never shows it: go on
    pollfd ready{ConnectionNumber(x.display), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
  x.xlib.XPutBackEvent(x.display, &event);  // still the message loop's to handle
  record.viewable = true;
}

void WindowShown(const X11Window& record) {
  Connection& x = X();
  // Taken at once, as without a window manager nobody else gives it (nor does a
  // compositor without a keyboard, as Weston's headless one), and asked of the window
  // manager, which may give it back to where it was otherwise.
  x.xlib.XSetInputFocus(x.display, record.id, RevertToParent, CurrentTime);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = record.id;
  request.xclient.message_type = x.atoms.activeWindow;
  request.xclient.format = 32;
  request.xclient.data.l[0] = 1;  // asked by an application
  request.xclient.data.l[1] = CurrentTime;
  x.xlib.XSendEvent(x.display, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                    &request);
}

}  // namespace ozmira::platform
