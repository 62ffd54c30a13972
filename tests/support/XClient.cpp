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
  if (XFetchName(display, window, &name) && name) text = name;
  if (name) XFree(name);
  return text;
}

bool Viewable(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<long> LongProperty(Display* display, ::Window window, const char* name) {
  Atom property = XInternAtom(display, name, False), type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, 64, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    auto* longs = reinterpret_cast<long*>(data);  // format-32 data comes as longs
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

void MovePointer(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
}

}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

unsigned long XClient::WaitForWindow(const std::string& title, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    for (unsigned long window : Stacking())
      if (NameOf(display_, window) == title) return window;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

platform::Surface XClient::Screenshot() {
  XSync(display_, False);
  int screen = DefaultScreen(display_);
  platform::Surface shot;
  shot.width = DisplayWidth(display_, screen);
  shot.height = DisplayHeight(display_, screen);
  XImage* image = XGetImage(display_, Root(display_), 0, 0, static_cast<unsigned>(shot.width),
                            static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
  if (!image) return {};
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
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
  XSendEvent(display_, window, False, NoEventMask, &request);
  XSync(display_, False);
}

long XClient::Decorations(unsigned long window) {
  std::vector<long> hints = LongProperty(display_, window, "_MOTIF_WM_HINTS");
  return hints.size() >= 3 ? hints[2] : -1;
}

bool XClient::IsAbove(unsigned long window) {
  auto above = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_ABOVE", False));
  for (long state : LongProperty(display_, window, "_NET_WM_STATE"))
    if (state == above) return true;
  return false;
}

std::vector<unsigned long> XClient::Stacking() {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> viewable;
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
  cover_ = XCreateWindow(display_, Root(display_), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover_);
  XSync(display_, False);
  for (int attempt = 0; attempt < 200 && !Viewable(display_, cover_); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void XClient::RemoveCover() {
  if (cover_) XDestroyWindow(display_, cover_);
  cover_ = 0;
  XSync(display_, False);
}

}  // namespace ozmira::test
