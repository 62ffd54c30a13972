// Painting: update regions, the paint cycle with the class brush, the erase of every
// window, and the screen composed from the windows in their z-order.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/WindowFixture.h"

namespace ozmira::test {
namespace {

using ozmira::testing::ScreenPixel;
using ozmira::testing::WindowPixels;

// Colours tell which step touched a pixel last: a class brush's colour means erased, this green
// means painted. A test shows or invalidates windows, lets Pump bring WM_PAINT to a handler, and
// reads the result from a window's own pixels or from the composed screen. PaintGreen keeps each
// PAINTSTRUCT in paints_, and the fixture keeps the messages in received_. Both grow from the
// first paint on, so a test clears them where it wants to count from a later step.
constexpr COLORREF kContent = RGB(0, 200, 0);  // what the test windows paint

class PaintTest : public WindowTest {
 protected:
  // Windows paint their whole client area green, through the paint's own clip, and
  // record each paint.
  void PaintGreen() {
    On(WM_PAINT, [this](HWND window, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      // Copied between BeginPaint and EndPaint, so the record holds the box and the erase flag as
      // the paint began.
      paints_.push_back(paint);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH green = CreateSolidBrush(kContent);
      FillRect(dc, &client, green);
      DeleteObject(green);
      EndPaint(window, &paint);
      return 0;
    });
  }
  std::vector<PAINTSTRUCT> paints_;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(PaintTest, ShownWindowIsErasedWithItsClassBrushAtItsFirstPaint) {
  HWND window = MakeWindow(WS_POPUP, {0, 0, 40, 30});
  PAINTSTRUCT seen{};
  std::uint32_t duringPaint = 0;
  On(WM_PAINT, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
    BeginPaint(w, &seen);
    // Read before anything is drawn: the brush's red can only be there if BeginPaint had the
    // background erased before it returned.
    duringPaint = PixelOf(WindowPixels(w), 5, 5);
    EndPaint(w, &seen);
    return 0;
  });
  EXPECT_EQ(Pump(), std::vector<UINT>{});  // hidden: nothing to paint
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_PAINT});  // validated: once
  EXPECT_EQ(duringPaint, Rgb(RGB(255, 0, 0)));
  // The default erase did its work, so nothing is left for the painting code to erase.
  EXPECT_FALSE(seen.fErase);
  EXPECT_TRUE(SameRect(seen.rcPaint, RECT{0, 0, 40, 30}));
  EXPECT_EQ(ReceivedOf({WM_ERASEBKGND}).size(), 1u);
}

// A window that takes its title bar away at its first paint, as the calibration window
// does: the frame change comes before anything was painted, and only the painted frame
// may reach the screen, never the unpainted pixels (8 MB at 1920 x 1080) before it.
TEST_F(PaintTest, AFrameChangeBeforeTheFirstPaintPutsOnlyPaintedPixelsOnTheScreen) {
  HWND window = MakeWindow(WS_CAPTION | WS_SYSMENU, {0, 0, 400, 300});
  On(WM_PAINT, [](HWND w, WPARAM, LPARAM) -> LRESULT {
    SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) & ~WS_CAPTION);
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(w, nullptr, TRUE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    HBRUSH green = CreateSolidBrush(kContent);
    FillRect(dc, &paint.rcPaint, green);
    DeleteObject(green);
    EndPaint(w, &paint);
    return 0;
  });
  int presents = 0, unpainted = 0;
  ozmira::testing::WatchPresents([&](HWND, const platform::Surface& pixels, const RECT& area) {
    ++presents;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x)
        unpainted += PixelOf(pixels, x, y) != Rgb(kContent);
  });
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  Pump();
  ozmira::testing::WatchPresents({});
  EXPECT_GE(presents, 1);
  EXPECT_EQ(unpainted, 0);
  EXPECT_EQ(PixelOf(WindowPixels(window), 399, 299), Rgb(kContent)) << "the whole screen's size";
}

// The memory of a large bitmap let go is kept for the next bitmap or window that fits:
// each starts as black as a new one, whatever the one before it held.
TEST_F(PaintTest, MemoryKeptFromALargeBitmapComesBackClear) {
  constexpr int kWidth = 800, kHeight = 600;  // large enough to be kept
  auto paintWhiteAndLetGo = [](HBITMAP picture) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, picture);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(picture);
  };
  paintWhiteAndLetGo(CreateBitmap(kWidth, kHeight, 1, 32, nullptr));
  HBITMAP again = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, again);
  EXPECT_EQ(GetPixel(dc, kWidth - 1, kHeight - 1), RGB(0, 0, 0));
  SelectObject(dc, before);
  DeleteDC(dc);
  paintWhiteAndLetGo(again);
  HWND window = MakeWindow(WS_POPUP, {0, 0, kWidth, kHeight});
  const platform::Surface pixels = WindowPixels(window);
  EXPECT_EQ(std::count(pixels.pixels.begin(), pixels.pixels.end(), 0u),
            static_cast<long>(kWidth) * kHeight);
}

TEST_F(PaintTest, UpdateRegionsCollectAndClipThePaint) {
  PaintGreen();
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  Pump();
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HDC dc = GetDC(window);
  RECT all{0, 0, 100, 100};
  // The window is green after its first paint. Turning it blue makes any green seen later the work
  // of the second paint alone.
  FillRect(dc, &all, blue);
  ReleaseDC(window, dc);
  DeleteObject(blue);
  paints_.clear();

  RECT first{10, 10, 20, 20};
  InvalidateRect(window, &first, FALSE);
  HRGN second = CreateRectRgn(50, 60, 70, 80);
  InvalidateRgn(window, second, FALSE);
  // The update region must not depend on this handle, which is gone before the paint takes place.
  DeleteObject(second);
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_PAINT});
  ASSERT_EQ(paints_.size(), 1u);
  // The paint's rectangle is the box around both parts: left and top from the first, 10 and 10,
  // right and bottom from the second, 70 and 80.
  EXPECT_TRUE(SameRect(paints_[0].rcPaint, RECT{10, 10, 70, 80}));
  EXPECT_FALSE(paints_[0].fErase);
  auto pixels = WindowPixels(window);
  EXPECT_EQ(PixelOf(pixels, 15, 15), Rgb(kContent));
  EXPECT_EQ(PixelOf(pixels, 60, 70), Rgb(kContent));
  EXPECT_EQ(PixelOf(pixels, 30, 30), Rgb(RGB(0, 0, 255)));  // inside the box, not the region
  EXPECT_EQ(ReceivedOf({WM_ERASEBKGND}).size(), 1u);        // only the first paint's
}

TEST_F(PaintTest, EraseOfPartOfTheRegionErasesAllOfIt) {
  PaintGreen();
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  Pump();
  received_.clear();
  paints_.clear();
  RECT first{0, 0, 10, 10}, second{20, 20, 30, 30};
  InvalidateRect(window, &first, FALSE);
  // Only this call asks for an erase, but the flag belongs to the whole update region, so the
  // first square is covered by it too.
  InvalidateRect(window, &second, TRUE);
  On(WM_ERASEBKGND, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });  // not erased
  Pump();
  ASSERT_EQ(paints_.size(), 1u);
  EXPECT_TRUE(paints_[0].fErase);  // the procedure did not erase: the paint must
  // The refusal is passed on through fErase; the procedure is not asked a second time.
  EXPECT_EQ(ReceivedOf({WM_ERASEBKGND}).size(), 1u);
}

TEST_F(PaintTest, InvalidateWithoutWindowErasesEveryWindowBeforeReturning) {
  PaintGreen();
  HWND blue = MakeWindowWithBrush(RGB(0, 0, 255), {0, 0, 50, 50});
  HWND yellow = MakeWindowWithBrush(RGB(255, 255, 0), {60, 0, 110, 50});
  HWND hidden = MakeWindowWithBrush(RGB(9, 9, 9), {0, 60, 50, 110});
  ShowWindow(blue, SW_SHOW);
  ShowWindow(yellow, SW_SHOW);
  Pump();
  // Both shown windows must be green before the call, or the brush colours found after it would
  // prove nothing.
  EXPECT_EQ(PixelOf(WindowPixels(blue), 1, 1), Rgb(kContent));
  paints_.clear();

  ASSERT_TRUE(InvalidateRect(nullptr, nullptr, TRUE));
  // Erased inside the call, before any message is handled; the content comes later.
  EXPECT_EQ(PixelOf(WindowPixels(blue), 1, 1), Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(PixelOf(WindowPixels(yellow), 1, 1), Rgb(RGB(255, 255, 0)));
  EXPECT_EQ(ScreenPixel(70, 10), Rgb(RGB(255, 255, 0)));
  // An erase would have left (9, 9, 9). Zero means that the hidden window's pixels were never
  // written.
  EXPECT_EQ(PixelOf(WindowPixels(hidden), 1, 1), 0u);  // not shown: not touched
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_PAINT, WM_PAINT}));
  ASSERT_EQ(paints_.size(), 2u);
  // The erase was already done inside InvalidateRect, so the later paint does not ask for it
  // again.
  EXPECT_FALSE(paints_[0].fErase);
  EXPECT_EQ(PixelOf(WindowPixels(yellow), 1, 1), Rgb(kContent));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndDefaultHandlingValidates) {
  HWND window = MakeWindow(WS_POPUP, {0, 0, 20, 20});
  ShowWindow(window, SW_SHOW);
  received_.clear();
  UpdateWindow(window);
  EXPECT_EQ(ReceivedOf({WM_PAINT}).size(), 1u);  // inside the call
  // No WM_PAINT handler is set here, so the red comes from the erase within the default handling.
  EXPECT_EQ(PixelOf(WindowPixels(window), 3, 3), Rgb(RGB(255, 0, 0)));
  EXPECT_TRUE(Pump().empty());  // the default WM_PAINT handling validated the region
  UpdateWindow(window);         // nothing to paint: no message
  EXPECT_EQ(ReceivedOf({WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, ScreenShowsWindowsInZOrderWithTopmostAbove) {
  // The three squares overlap so that (50, 50) lies in all of them, (30, 30) in the first two, and
  // (10, 10) and (90, 90) in one each.
  HWND low = MakeWindowWithBrush(RGB(0, 0, 255), {0, 0, 60, 60});
  HWND topmost = MakeWindowWithBrush(RGB(255, 255, 0), {20, 20, 80, 80}, WS_EX_TOPMOST);
  HWND later = MakeWindowWithBrush(RGB(0, 255, 255), {40, 40, 100, 100});
  for (HWND window : {low, topmost, later}) ShowWindow(window, SW_SHOW);
  Pump();
  EXPECT_EQ(ScreenPixel(10, 10), Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(ScreenPixel(30, 30), Rgb(RGB(255, 255, 0)));
  EXPECT_EQ(ScreenPixel(50, 50), Rgb(RGB(255, 255, 0)));  // shown later, still below
  EXPECT_EQ(ScreenPixel(90, 90), Rgb(RGB(0, 255, 255)));
  EXPECT_EQ(ScreenPixel(500, 500), 0u);  // the desktop
  // The list runs from the bottom up: the topmost window is last although it was shown second.
  EXPECT_EQ(ozmira::testing::TopLevelWindows(), (std::vector<HWND>{low, later, topmost}));
  ShowWindow(topmost, SW_HIDE);
  // No Pump runs after the hide, so the screen must be composed from pixels that the window below
  // already holds.
  EXPECT_EQ(ScreenPixel(50, 50), Rgb(RGB(0, 255, 255)));
}

TEST_F(PaintTest, ThinBorderAndChildWindowsShowOnTheScreen) {
  HWND framed = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, {10, 10, 110, 60});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {5, 5, 25, 15}, framed);
  On(WM_PAINT, [child](HWND window, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // One handler serves both windows. The frame's own paint draws nothing, which leaves its
    // client area in the erased red.
    if (window == child) {
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(dc, &paint.rcPaint, white);
      DeleteObject(white);
    }
    EndPaint(window, &paint);
    return 0;
  });
  Pump();
  EXPECT_EQ(ScreenPixel(10, 10), 0x646464u);  // the border
  // Right and bottom edges are exclusive, so the last border pixel of a window ending at (110, 60)
  // is (109, 59).
  EXPECT_EQ(ScreenPixel(109, 59), 0x646464u);
  EXPECT_EQ(ScreenPixel(11, 11), Rgb(RGB(255, 0, 0)));  // client (0,0)
  EXPECT_EQ(ScreenPixel(11 + 5, 11 + 5), 0xFFFFFFu);    // the child at (5,5) of the client
  // The child covers client columns 5 to 24; column 25 is the parent's again.
  EXPECT_EQ(ScreenPixel(11 + 25, 11 + 5), Rgb(RGB(255, 0, 0)));
  RECT childOnScreen{};
  childOnScreen = ozmira::testing::WindowScreenRect(child);
  // The window's left edge at 10, 1 for the border and the child's 5 make 16.
  EXPECT_EQ(childOnScreen.left, 16);
  EXPECT_EQ(childOnScreen.top, 16);
}

TEST_F(PaintTest, ContextsOfTheScreenAndOfGoneWindowsAreSafe) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);  // released already

  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
  HDC kept = GetDC(window);
  DestroyWindow(window);
  RECT all{0, 0, 200, 100};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(kept, &all, brush);  // draws into pixels that outlive the window
  DeleteObject(brush);
  // The context outlives its window and still has to be given back, once.
  EXPECT_EQ(ReleaseDC(window, kept), 1);
  EXPECT_FALSE(InvalidateRect(window, nullptr, TRUE));
  PAINTSTRUCT paint;
  EXPECT_EQ(BeginPaint(window, &paint), nullptr);
}

}  // namespace
}  // namespace ozmira::test
