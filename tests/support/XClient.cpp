/*
 * Watches and drives an X display over its own connection, display_, which is null when opening
 * failed, so connected() has to be asked before anything else. Searches for windows poll the tree
 * of viewable windows until one matches or time runs out. States, stacking lists and decoration
 * hints are read through LongProperty, and both kinds of picture through Image. Methods that send
 * input or change windows end in XSync, so the server has handled their requests on return, though
 * the program under test may not have reacted yet.
 */
#include "tests/support/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace ozmira::test {
namespace {

::Window Root(Display* display) { return DefaultRootWindow(display); }

std::string NameOf(Display* display, ::Window window) {
  char* name = nullptr;
  std::string text;
  // Xlib allocates the name, so it is copied before XFree. A window without a name, or one already
  // gone, gives an empty string.
  if (XFetchName(display, window, &name) && name) text = name;
  if (name) XFree(name);
  return text;
}

bool Viewable(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  // IsViewable means that the window and all its ancestors are mapped; a window that is mapped
  // inside an unmapped parent does not count.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The viewable windows of the tree under `window`, parents before their children.
void ViewableTree(Display* display, ::Window window, std::vector<::Window>* found) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Fails when the window vanished after it was listed; the search then simply goes on without its
  // subtree.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i)
    if (Viewable(display, children[i])) {
      // Only viewable children are descended into, which loses nothing, as no window below an
      // unmapped one can be viewable.
      found->push_back(children[i]);
      ViewableTree(display, children[i], found);
    }
  if (children) XFree(children);
}

// Reads the tree afresh each round, since windows come and go. The deadline is tested after the
// search, so even a wait of 0 ms looks once. With several matches the first in tree order wins, a
// parent before its child.
template <typename Match>
unsigned long WaitForViewable(Display* display, int milliseconds, Match match) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    std::vector<::Window> windows;
    ViewableTree(display, Root(display), &windows);
    for (::Window window : windows)
      if (match(window)) return window;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void MovePointer(Display* display, int x, int y) {
  // Screen -1 stands for the screen the pointer is on. The last argument of the XTest calls is a
  // delay in milliseconds, and CurrentTime is 0, so there is none. The request may stay buffered
  // until the caller's XSync.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
}

// A window the test looks at may be gone by the time its request arrives: Xlib's default
// handler would end the test's process, leaving its X server and desktop behind.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<long> LongProperty(Display* display, unsigned long window, const char* name) {
  Atom property = XInternAtom(display, name, False), type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Reads at most 64 values. A missing property also returns Success, but with format 0, and so
  // yields an empty list.
  if (XGetWindowProperty(display, window, property, 0, 64, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    // Each value takes up a whole long, 8 bytes on 64-bit Linux, although the property holds
    // 32-bit items.
    auto* longs = reinterpret_cast<long*>(data);  // format-32 data comes as longs
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler applies to the whole process, not just this connection, and stays installed after
  // the client is destroyed.
  XSetErrorHandler(IgnoreError);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

unsigned long XClient::WaitForWindow(const std::string& title, int milliseconds) {
  return WaitForViewable(display_, milliseconds, [&](::Window window) {
    // Qualified because the member NameOf hides the free function here.
    return ozmira::test::NameOf(display_, window) == title;
  });
}

unsigned long XClient::WaitForTransientOf(unsigned long owner, int milliseconds) {
  return WaitForViewable(display_, milliseconds, [&](::Window window) {
    ::Window transientFor = 0;
    return XGetTransientForHint(display_, window, &transientFor) && transientFor == owner;
  });
}

std::string XClient::NameOf(unsigned long window) { return ozmira::test::NameOf(display_, window); }

XClient::Placement XClient::PlacementOf(unsigned long window) {
  XWindowAttributes attributes{};
  Placement placement{0, 0, 0, 0, 0};
  ::Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be a window manager's frame,
  // so the inner origin (0, 0) is translated to the root instead.
  if (!XGetWindowAttributes(display_, window, &attributes) ||
      !XTranslateCoordinates(display_, window, Root(display_), 0, 0, &placement.x, &placement.y,
                             &child))
    return placement;
  placement.width = attributes.width;
  placement.height = attributes.height;
  placement.border = attributes.border_width;
  return placement;
}

bool XClient::HasState(unsigned long window, const char* state) {
  auto wanted = static_cast<long>(XInternAtom(display_, state, False));
  for (long held : LongProperty(display_, window, "_NET_WM_STATE"))
    if (held == wanted) return true;
  return false;
}

unsigned long XClient::Focus() {
  ::Window focus = 0;
  int revert = 0;
  // The answer can also be None (0) or PointerRoot (1), which are not window ids.
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

std::vector<unsigned long> XClient::ClientStacking() {
  std::vector<unsigned long> clients;
  for (long window : LongProperty(display_, Root(display_), "_NET_CLIENT_LIST_STACKING"))
    clients.push_back(static_cast<unsigned long>(window));
  return clients;
}

platform::Surface XClient::Screenshot() {
  int screen = DefaultScreen(display_);
  return Image(Root(display_), DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

platform::Surface XClient::Contents(unsigned long window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  return Image(window, attributes.width, attributes.height);
}

platform::Surface XClient::Image(unsigned long window, int width, int height) {
  XSync(display_, False);
  platform::Surface shot;
  shot.width = width;
  shot.height = height;
  // Null when the server refuses, for instance because the window is not viewable; the caller then
  // gets an empty surface.
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(shot.width),
                            static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
  if (!image) return {};
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  // Rows are stored without padding: at width 1024 the pixel (3, 2) has index 2 * 1024 + 3 = 2051.
  // The mask clears the bits above the 24 of colour.
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels[static_cast<std::size_t>(y) * shot.width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return shot;
}

void XClient::Click(int x, int y) {
  MovePointer(display_, x, y);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XClient::Type(int x, int y, const char* keyName) {
  MovePointer(display_, x, y);
  // Only the key itself is pressed, without modifiers, so "A" acts like "a". When the focus is
  // PointerRoot, the pointer's place decides which window gets the key.
  KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(keyName));
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  XSync(display_, False);
}

void XClient::RequestClose(unsigned long window) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, whatever it
  // selected. That client decides whether to close.
  XSendEvent(display_, window, False, NoEventMask, &request);
  XSync(display_, False);
}

long XClient::Decorations(unsigned long window) {
  // The fields begin with flags, functions and decorations, hence index 2.
  std::vector<long> hints = LongProperty(display_, window, "_MOTIF_WM_HINTS");
  return hints.size() >= 3 ? hints[2] : -1;
}

std::vector<unsigned long> XClient::Stacking() {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> viewable;
  // XQueryTree lists children from bottom to top, which gives the promised order. Under a window
  // manager these may be frames rather than client windows.
  if (XQueryTree(display_, Root(display_), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i)
      if (Viewable(display_, children[i])) viewable.push_back(children[i]);
  }
  if (children) XFree(children);
  return viewable;
}

std::vector<unsigned long> XClient::TopLevelWindows() {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> windows;
  XSync(display_, False);
  if (XQueryTree(display_, Root(display_), &root, &parent, &children, &count))
    windows.assign(children, children + count);
  if (children) XFree(children);
  return windows;
}

void XClient::Cover(int x, int y, int width, int height, unsigned long colour) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = colour;
  // Only one cover is remembered, so RemoveCover has to come before the next Cover.
  cover_ = XCreateWindow(display_, Root(display_), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover_);
  XSync(display_, False);
  // Waits at most about 200 * 5 ms = 1 s and returns either way.
  for (int attempt = 0; attempt < 200 && !Viewable(display_, cover_); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void XClient::RemoveCover() {
  if (cover_) XDestroyWindow(display_, cover_);
  // Cleared so that a second call destroys nothing.
  cover_ = 0;
  XSync(display_, False);
}

}  // namespace ozmira::test
