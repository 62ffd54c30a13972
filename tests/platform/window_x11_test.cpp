// Windows on a real X server (a private Xvfb): painted pixels on the screen as the server
// shows them, the frame and its decoration after a frame change, stacking after the
// styles, the window manager's close request, exposure, and input coming back as messages.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/window_registry.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/Png.h"

namespace ozmira::test {
namespace {

// Runs Win32-style windows against a live X display and compares two views of them: the messages
// the window procedure logs into the shared `seen` vector, and what client_ reads back from the
// server. A test creates a window with Make, waits until client_ finds it by title, then calls
// PumpUntil, because queued messages reach Procedure only while this thread handles them. The
// fixture empties `seen` before each test and destroys the top-level windows after it, so counts
// begin again for each test.
constexpr COLORREF kBlue = RGB(30, 30, 167);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr char kClass[] = "X11TestWindow";

// A COLORREF keeps red in its low byte, while surface pixels are compared as 0x00RRGGBB, so the
// channels must be swapped. kBlue, stored as 0xA71E1E, becomes 0x1E1EA7.
std::uint32_t Rgb(COLORREF colour) {
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

// Rows are stored one after another, so on a 1024-wide shot (105, 85) is index 85 * 1024 + 105 =
// 87145. There is no range check: x and y must lie inside the surface.
std::uint32_t At(const platform::Surface& surface, int x, int y) {
  return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
}

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because the window procedure is a plain callback with no access to the fixture.
std::vector<Seen> seen;

// Paints a green square at (20, 20) and a white word on the blue class brush.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before it is handled, so a message that DefWindowProcA sends in turn lands after the
  // one that caused it. The close test relies on this order.
  seen.push_back(Seen{message, wParam, lParam});
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  // In Win32 this clears the update region and erases with the class brush. Without it WM_PAINT
  // would keep coming and the queue would never run empty.
  HDC dc = BeginPaint(window, &paint);
  // FillRect leaves out the right and bottom edges, so green covers 20 to 79 in both directions.
  RECT square{20, 20, 80, 80}, client;
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(dc, &square, green);
  DeleteObject(green);
  GetClientRect(window, &client);
  // In opaque mode the box behind the text would be filled too, by default in white, and the count
  // of light pixels could pass without any glyphs.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextA(dc, "Ozmira", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(window, &paint);
  return 0;
}

std::size_t CountOf(UINT message) {
  std::size_t count = 0;
  for (const Seen& s : seen) count += s.message == message;
  return count;
}

class WindowX11Test : public DisplayTest {
 protected:
  // Static, so the base version is hidden rather than overridden and has to be called by hand.
  static void SetUpTestSuite() {
    DisplayTest::SetUpTestSuite();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    // Once the class is registered the brush belongs to it, so it is not deleted here.
    windowClass.hbrBackground = CreateSolidBrush(kBlue);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClass;
    RegisterClassA(&windowClass);
  }
  void SetUp() override {
    DisplayTest::SetUp();
    seen.clear();
  }
  void TearDown() override {
    for (const auto& window : platform::AllWindows())
      if (!window->IsChild()) DestroyWindow(window->handle);
    // The condition never holds, so this handles messages for a fixed 50 ms and what the destroyed
    // windows left behind does not run into the next test.
    PumpUntil([] { return false; }, 50);
  }

  // Takes edges in screen coordinates and passes on a size: {100, 80, 420, 280} makes a window 320
  // wide and 200 high, any frame included.
  HWND Make(const char* title, DWORD style, RECT place, DWORD exStyle = 0) {
    return CreateWindowExA(exStyle, kClass, title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                           nullptr, nullptr);
  }

  // Handles the thread's messages until `done`, or for `milliseconds` at most.
  static bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG message;
      // Empties the queue before `done` is asked, so the condition sees the effect of every
      // message that was waiting. The deadline is looked at only between such rounds.
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, since the condition may have come true during the last sleep.
    return done();
  }
};

TEST_F(WindowX11Test, APaintedWindowIsOnTheScreenAsItsPixelsAre) {
  HWND window = Make("painted", WS_POPUP | WS_VISIBLE, {100, 80, 420, 280});
  ASSERT_NE(window, nullptr);
  ASSERT_NE(client_->WaitForWindow("painted"), 0u);
  ASSERT_TRUE(PumpUntil([] { return CountOf(WM_PAINT) > 0; }));
  PumpUntil([] { return false; }, 100);  // the exposure after mapping shows it again
  platform::Surface shot = client_->Screenshot();
  ASSERT_EQ(shot.width, 1024);
  // Written before the colour checks, so the picture is there to look at when one of them fails.
  WritePng(OZMIRA_BINARY_DIR "/tests/window_x11_test.png", shot.width, shot.height, shot.pixels);

  EXPECT_EQ(At(shot, 105, 85), Rgb(kBlue));
  // A popup without a border has its client area at its own corner, so client point (50, 50),
  // inside the green square, is found at (150, 130).
  EXPECT_EQ(At(shot, 100 + 50, 80 + 50), Rgb(kGreen));
  EXPECT_NE(At(shot, 99, 85), Rgb(kBlue));   // the window starts where it was placed
  EXPECT_NE(At(shot, 420, 85), Rgb(kBlue));  // and is as wide as asked
  // What the server shows is what the windows hold.
  platform::Surface composed = ozmira::testing::ScreenSurface();
  // Counted over all 64,000 pixels and checked once, so a mismatch gives one failure instead of
  // thousands.
  int differing = 0;
  for (int y = 80; y < 280; ++y)
    for (int x = 100; x < 420; ++x) differing += At(shot, x, y) != At(composed, x, y);
  EXPECT_EQ(differing, 0);
  // Red tells the word apart: it is 30 in the blue and 0 in the green, so only pixels well towards
  // white exceed 0x80.
  int light = 0;  // the word's pixels, anti-aliased white over the blue
  for (int y = 150; y < 210; ++y)
    for (int x = 200; x < 320; ++x) light += (At(shot, x, y) >> 16) > 0x80;
  EXPECT_GT(light, 40) << "the word is drawn in the middle";
}

TEST_F(WindowX11Test, TheFrameFollowsTheStylesOnlyOnceToldOfTheChange) {
  HWND window = Make("captioned", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, {0, 0, 200, 100});
  unsigned long id = client_->WaitForWindow("captioned");
  ASSERT_NE(id, 0u);
  // Where the window's green square stands on the screen, and whether it is decorated.
  auto look = [&](const char* when, long decorations, int squareLeft, int squareTop) {
    SCOPED_TRACE(when);
    // Dropping earlier messages makes the wait below end on a new paint, not on one already
    // counted.
    seen.clear();
    InvalidateRect(window, nullptr, TRUE);
    PumpUntil([] { return CountOf(WM_PAINT) > 0; });
    PumpUntil([] { return false; }, 50);
    platform::Surface shot = client_->Screenshot();
    EXPECT_EQ(client_->Decorations(id), decorations);
    EXPECT_EQ(At(shot, squareLeft, squareTop), Rgb(kGreen));
    // Green at the corner but not one pixel up and left of it pins the square to its exact place.
    EXPECT_NE(At(shot, squareLeft - 1, squareTop - 1), Rgb(kGreen));
  };
  // The title bar's frame is the window manager's; the client area stands inside it.
  look("created with a title bar", 1, 3 + 20, 22 + 20);
  // Changes only the stored style; the frame and client area stay as they were until SetWindowPos
  // announces the change.
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_CAPTION);
  look("title bar style removed", 1, 3 + 20, 22 + 20);
  RECT client{};
  GetClientRect(window, &client);
  // The old frame still counts: 200 - 3 - 3 = 194 wide, and 100 - 22 - 3 = 75 high.
  EXPECT_EQ(client.right, 194);
  EXPECT_EQ(client.bottom, 75);
  EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  look("told of the frame change", 0, 20, 20);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);
}

TEST_F(WindowX11Test, StackingFollowsTheStyles) {
  Make("captioned", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, {0, 0, 200, 100});
  unsigned long captionedId = client_->WaitForWindow("captioned");
  ASSERT_NE(captionedId, 0u);

  Make("topmost", WS_POPUP | WS_VISIBLE, {50, 50, 250, 150}, WS_EX_TOPMOST);
  unsigned long topmostId = client_->WaitForWindow("topmost");
  Make("later", WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  unsigned long laterId = client_->WaitForWindow("later");
  ASSERT_NE(topmostId, 0u);
  ASSERT_NE(laterId, 0u);
  EXPECT_TRUE(client_->IsAbove(topmostId));
  EXPECT_FALSE(client_->IsAbove(laterId));
  std::vector<unsigned long> stack = client_->Stacking();
  // The list runs from bottom to top, so a smaller position means further down. The expected order
  // is captioned, later, topmost.
  auto position = [&stack](unsigned long id) { return std::find(stack.begin(), stack.end(), id); };
  EXPECT_LT(position(laterId), position(topmostId)) << "shown later, still below the topmost";
  EXPECT_LT(position(captionedId), position(laterId));
}

TEST_F(WindowX11Test, TheWindowManagersCloseRequestDestroysTheWindow) {
  HWND window = Make("closing", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, {0, 0, 200, 100});
  unsigned long id = client_->WaitForWindow("closing");
  ASSERT_NE(id, 0u);
  client_->RequestClose(id);
  ASSERT_TRUE(PumpUntil([window] { return !IsWindow(window); }));
  std::vector<UINT> order;
  for (const Seen& s : seen)
    if ((s.message == WM_SYSCOMMAND && s.wParam == SC_CLOSE) || s.message == WM_CLOSE ||
        s.message == WM_DESTROY)
      order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  PumpUntil([] { return false; }, 50);
  // A dead handle is not enough; the server must no longer show a window of this title either.
  EXPECT_EQ(client_->WaitForWindow("closing", 0), 0u);
}

TEST_F(WindowX11Test, AnExposedWindowShowsItsPixelsAgainWithoutRepainting) {
  Make("exposed", WS_POPUP | WS_VISIBLE, {200, 200, 400, 300});
  ASSERT_NE(client_->WaitForWindow("exposed"), 0u);
  ASSERT_TRUE(PumpUntil([] { return CountOf(WM_PAINT) > 0; }));
  std::size_t paints = CountOf(WM_PAINT);
  client_->Cover(150, 150, 300, 200, 0xFFFFFF);
  // Shows that the cover really hides the green square; otherwise the test could pass with nothing
  // ever exposed.
  EXPECT_EQ(At(client_->Screenshot(), 250, 250), 0xFFFFFFu);
  client_->RemoveCover();
  PumpUntil([] { return false; }, 150);
  platform::Surface shot = client_->Screenshot();
  EXPECT_EQ(At(shot, 205, 205), Rgb(kBlue));
  EXPECT_EQ(At(shot, 200 + 50, 200 + 50), Rgb(kGreen));
  // No further WM_PAINT arrived, so the pixels came from what was already held and not from
  // Procedure.
  EXPECT_EQ(CountOf(WM_PAINT), paints);
}

TEST_F(WindowX11Test, KeysAndTheLeftButtonComeBackAsInput) {
  HWND window = Make("input", WS_POPUP | WS_VISIBLE, {300, 300, 500, 400});
  ASSERT_NE(client_->WaitForWindow("input"), 0u);
  PumpUntil([] { return CountOf(WM_PAINT) > 0; });
  client_->Click(300 + 15, 300 + 25);
  client_->Type(300 + 15, 300 + 25, "Escape");
  // The key release is the last of the four events, so once it is logged the others have arrived
  // too.
  ASSERT_TRUE(PumpUntil([] { return CountOf(WM_KEYUP) > 0; }));
  std::vector<Seen> input;
  for (const Seen& s : seen)
    if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP || s.message == WM_KEYDOWN ||
        s.message == WM_KEYUP)
      input.push_back(s);
  ASSERT_EQ(input.size(), 4u);
  EXPECT_EQ(input[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // Client coordinates: screen point (315, 325) less the window's corner at (300, 300).
  EXPECT_EQ(GET_X_LPARAM(input[0].lParam), 15);
  EXPECT_EQ(GET_Y_LPARAM(input[0].lParam), 25);
  EXPECT_EQ(input[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(input[2].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(input[2].wParam, static_cast<WPARAM>(VK_ESCAPE));
  EXPECT_EQ(input[3].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_TRUE(IsWindow(window));
}

}  // namespace
}  // namespace ozmira::test
