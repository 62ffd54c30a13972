// One process of the first-paint benchmark: a cold start, as an application's first
// calibration is one, with nothing of the display or the fonts set up before.
//
//   first_paint_probe calibration   OZ_Calibration on a thread of its own
//   first_paint_probe floor         the least a first paint must do: the connection
//                                   opened and a frame of the screen's size made and
//                                   filled during the same 300 ms wait; after it, a new
//                                   window of the screen's size mapped and that frame put
//                                   into it
//
// Prints "after_wait_us=T": the time from the end of the 300 ms wait (the call plus
// 300 ms) to the moment an X client of the probe's own first sees the whole painted
// frame on the server. Exit status 0, or 1 when nothing was seen within 10 seconds.
// DISPLAY names the server; the calibration connects to the block named in the
// environment.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "OzmiraDev.h"

// Last: Xlib's macros (None, Bool, Status) would break the C++ headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr std::int64_t kWaitMicroseconds = 300000;
constexpr std::int64_t kGiveUpMicroseconds = 10000000;
constexpr unsigned long kBlue = 0x1E1EA7;  // the calibration window's background

std::int64_t NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The colour of one pixel of `window`, or none when the window cannot be read (not yet
// viewable, or gone).
bool ReadPixel(Display* display, ::Window window, int x, int y, unsigned long& colour) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  colour = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return true;
}

// The whole frame has reached the server once its last row is there (the frame goes up
// from top to bottom), and so are what the calibration draws: the arrow in the
// upper-left corner and a pixel of the instruction's light grey on the middle row. The
// floor's frame, all of the background, is looked at in the same places, so that both
// looks cost the server alike.
bool FrameShown(Display* display, ::Window window, int width, int height, bool drawn) {
  unsigned long corner = 0, arrow = 0;
  if (!ReadPixel(display, window, width - 1, height - 1, corner) || corner != kBlue) return false;
  if (!ReadPixel(display, window, 20, 20, arrow) || (arrow == kBlue || arrow == 0) == drawn)
    return false;
  XImage* row = XGetImage(display, window, 0, height / 2, width, 1, AllPlanes, ZPixmap);
  if (!row) return false;
  bool text = false;
  for (int x = 0; x < width && !text; ++x) text = (XGetPixel(row, x, 0) & 0xFFFFFF) == 0xDCDCDC;
  XDestroyImage(row);
  return text == drawn;
}

// The floor's first paint: what does not need the window is done during the wait (the
// display opened, as the calibration may open its own, and the frame made at the
// screen's size and filled once); after it, the window, its mapping and one put.
void FloorPaint(std::int64_t start) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  std::fill(pixels.begin(), pixels.end(), static_cast<std::uint32_t>(kBlue));
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                   reinterpret_cast<char*>(pixels.data()), width, height, 32, width * 4);
  std::this_thread::sleep_for(
      std::chrono::microseconds(start + kWaitMicroseconds - NowMicroseconds()));
  // As the calibration's: no background for the server to fill, the frame shows.
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  ::Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixmap, &attributes);
  XMapWindow(display, window);
  XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
  XFlush(display);
  image->data = nullptr;
  XDestroyImage(image);
  std::this_thread::sleep_for(std::chrono::seconds(60));  // the process ends first
}

}  // namespace

int main(int argc, char** argv) {
  const bool calibration = argc == 2 && std::strcmp(argv[1], "calibration") == 0;
  if (!calibration && !(argc == 2 && std::strcmp(argv[1], "floor") == 0)) {
    std::fprintf(stderr, "usage: first_paint_probe calibration|floor\n");
    return 2;
  }
  XInitThreads();
  XSetErrorHandler(IgnoreError);
  Display* observer = XOpenDisplay(nullptr);
  if (!observer) {
    std::fprintf(stderr, "first_paint_probe: no display\n");
    return 1;
  }
  const ::Window root = DefaultRootWindow(observer);
  XSelectInput(observer, root, SubstructureNotifyMask);
  XSync(observer, False);

  const std::int64_t start = NowMicroseconds();
  std::thread painter =
      calibration ? std::thread([] { OZ_Calibration(); }) : std::thread(FloorPaint, start);
  painter.detach();

  // The window the painter maps, then its pixels until the frame is all there.
  ::Window window = 0;
  int width = 0, height = 0;
  while (NowMicroseconds() - start < kGiveUpMicroseconds) {
    // Looking costs the server little, but not nothing: the painter's frame waits behind
    // each look.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (!window && XPending(observer)) {
      XEvent event;
      XNextEvent(observer, &event);
      if (event.type == MapNotify) window = event.xmap.window;
    }
    if (!window) continue;
    // The calibration's window changes its size at its first paint, when it loses its
    // title bar.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(observer, window, &attributes)) continue;
    width = attributes.width;
    height = attributes.height;
    if (FrameShown(observer, window, width, height, calibration)) {
      std::printf("after_wait_us=%lld\n",
                  static_cast<long long>(NowMicroseconds() - start - kWaitMicroseconds));
      std::fflush(stdout);
      _exit(0);
    }
  }
  std::fprintf(stderr, "first_paint_probe: no whole frame within 10 s\n");
  _exit(1);
}
