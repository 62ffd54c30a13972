// Window classes and windows: registration, creation and destruction inside their
// calls, the default handling of close requests, window values and metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/WindowFixture.h"

namespace ozmira::test {
namespace {

// Gives the shared fixture a name of its own, under which these tests are reported. MakeWindow,
// On, Pump, ReceivedOf and the members handlers_ and received_ come from WindowTest.
class LifecycleTest : public WindowTest {};

// Answers the test message with 1 where SecondProcedure answers 2, so the result of a SendMessageA
// tells which registration a window was made from. All else goes to the default procedure, without
// which WM_NCCREATE would not be accepted and no window would come about.
LRESULT CALLBACK FirstProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ozmira::testing::kTestMessage) return 1;
  return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CALLBACK SecondProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ozmira::testing::kTestMessage) return 2;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(LifecycleTest, SecondRegistrationFailsAndLeavesTheFirst) {
  WNDCLASSA first{};
  first.lpfnWndProc = FirstProcedure;
  first.lpszClassName = "TwiceRegistered";
  ASSERT_NE(RegisterClassA(&first), 0);
  WNDCLASSA second = first;
  second.lpfnWndProc = SecondProcedure;
  // The second spelling shows that names differing only in case are the same class.
  for (const char* name : {"TwiceRegistered", "TWICEREGISTERED"}) {
    second.lpszClassName = name;
    EXPECT_EQ(RegisterClassA(&second), 0) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  }
  // A third spelling must find the class as well, and the answer 1 below proves that the two
  // failed calls did not put SecondProcedure in its place.
  HWND window = CreateWindowExA(0, "twiceregistered", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageA(window, ozmira::testing::kTestMessage, 0, 0), 1);
  // Another instance has a class of its own by that name.
  second.lpszClassName = "TwiceRegistered";
  // A class is known by its name together with its instance. This value need only differ from the
  // null instance of the first class for the same name to be free again.
  second.hInstance = reinterpret_cast<HINSTANCE>(0x4000);
  EXPECT_NE(RegisterClassA(&second), 0);
  EXPECT_EQ(CreateWindowExA(0, "NeverRegistered", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

TEST_F(LifecycleTest, CreationMessagesComeInsideTheCall) {
  int parameter = 0;
  LPVOID seen = nullptr;
  // The CREATESTRUCTA is valid only while the message is handled, so the handler copies the
  // pointer out of it. Returning 0 lets the creation go on; -1 would refuse it.
  On(WM_CREATE, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    seen = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    return 0;
  });
  // No Pump follows: `seen` must be set by the time this call returns, which shows that the
  // messages are sent and not queued.
  HWND window = MakeWindow(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, &parameter);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(seen, &parameter);
  auto creation = ReceivedOf({WM_NCCREATE, WM_CREATE});
  ASSERT_EQ(creation.size(), 2u);
  EXPECT_EQ(creation[0].message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(creation[1].message, static_cast<UINT>(WM_CREATE));
}

TEST_F(LifecycleTest, CreationRefusedByTheProcedureGivesNoWindow) {
  struct Row {
    UINT message;
    LRESULT refusal;
    std::vector<UINT> endings;  // what the window got on its way out
  };
  // A window refused at WM_NCCREATE has not had WM_CREATE, so it gets no WM_DESTROY either, just
  // WM_NCDESTROY. One refused at WM_CREATE gets both.
  for (const Row& row :
       {Row{WM_NCCREATE, FALSE, {WM_NCDESTROY}}, Row{WM_CREATE, -1, {WM_DESTROY, WM_NCDESTROY}}}) {
    // Without this the first row's WM_NCCREATE handler would still refuse in the second row, and
    // WM_CREATE would not be reached.
    handlers_.clear();
    received_.clear();
    On(row.message, [&row](HWND, WPARAM, LPARAM) -> LRESULT { return row.refusal; });
    EXPECT_EQ(MakeWindow(), nullptr);
    std::vector<UINT> endings;
    for (const Received& r : ReceivedOf({WM_DESTROY, WM_NCDESTROY})) {
      endings.push_back(r.message);
      // The caller gets a null handle, so the recorded messages are the one source of the handle
      // the window had for a while.
      EXPECT_FALSE(IsWindow(r.window));
    }
    EXPECT_EQ(endings, row.endings) << row.message;
  }
}

TEST_F(LifecycleTest, DestroyWindowSendsDestroyInsideTheCallParentFirst) {
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent);
  // The same argument means two things: for a WS_CHILD window it is the parent, for a WS_POPUP
  // window the owner. The two are destroyed at different moments.
  HWND owned = MakeWindow(WS_POPUP, {0, 0, 10, 10}, parent);
  SetTimer(parent, 1, 10, nullptr);
  // Drops the messages of the creation, so that what follows belongs to DestroyWindow.
  received_.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Received& r : ReceivedOf({WM_DESTROY, WM_NCDESTROY}))
    order.emplace_back(r.window, r.message);
  // An owned window goes completely before its owner hears WM_DESTROY. A child goes between its
  // parent's WM_DESTROY and WM_NCDESTROY, so a parent still has its children when it handles the
  // first and has lost them at the second.
  std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},   {owned, WM_NCDESTROY},
                                                 {parent, WM_DESTROY},  {child, WM_DESTROY},
                                                 {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND gone : {parent, child, owned}) EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(DestroyWindow(parent));
  // Ten periods of the 10 ms timer, enough for a leftover one to show up in Pump.
  Sleep(100);
  EXPECT_TRUE(Pump().empty());  // its timer went with it
}

TEST_F(LifecycleTest, DestroyWindowFromAnotherThreadIsRefused) {
  HWND window = MakeWindow();
  // Starts as TRUE, so that the FALSE expected below must come from the call.
  BOOL destroyed = TRUE;
  DWORD error = 0;
  std::thread other([&] {
    destroyed = DestroyWindow(window);
    // The last error belongs to the thread that made the call, so it has to be read here and not
    // after the join.
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(LifecycleTest, CloseRequestsDestroyTheWindowAndNeverPostQuit) {
  struct Row {
    const char* request;
    UINT message;
    WPARAM wParam;
  };
  // The low four bits of a WM_SYSCOMMAND's wParam are for the system's own use and must be masked
  // off before comparing: SC_CLOSE | 0x3 is 0xF063, and 0xF063 & 0xFFF0 is SC_CLOSE again, 0xF060.
  for (Row row : {Row{"WM_CLOSE", WM_CLOSE, 0}, Row{"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE},
                  Row{"SC_CLOSE with position bits", WM_SYSCOMMAND, SC_CLOSE | 0x3},
                  Row{"Alt+F4", WM_SYSKEYDOWN, VK_F4}}) {
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
    ozmira::testing::DeliverInput(window, row.message, row.wParam, 0);
    std::vector<UINT> seen = Pump();
    EXPECT_FALSE(IsWindow(window)) << row.request;
    // Ending the message loop is up to the program, usually in its WM_DESTROY handler; a default
    // that posted WM_QUIT would end programs that close just one of several windows.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_QUIT)), 0) << row.request;
  }
  HWND window = MakeWindow();
  // Another system command must not be taken for a close request.
  SendMessageA(window, WM_SYSCOMMAND, 0xF020 /* minimize */, 0);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(LifecycleTest, StyleReadsAndChanges) {
  const DWORD created = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  HWND window = MakeWindow(created);
  LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_EQ(static_cast<DWORD>(style), created);
  // SetWindowLongA returns the style before the change. WS_CAPTION is two bits, WS_BORDER and
  // WS_DLGFRAME, and the mask clears both.
  EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, style & ~WS_CAPTION), style);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
            static_cast<DWORD>(WS_POPUP | WS_SYSMENU | WS_VISIBLE));
  // Visibility is ShowWindow's: a style without WS_VISIBLE leaves the window shown.
  SetWindowLongA(window, GWL_STYLE, WS_POPUP);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);
  // 0 can also be a genuine value, so the last error is what tells a refusal, here and for the bad
  // handle below.
  EXPECT_EQ(GetWindowLongA(window, 12345), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
  EXPECT_EQ(GetWindowLongA(reinterpret_cast<HWND>(0x4), GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(LifecycleTest, InstanceReadsWholeOrNotAtAll) {
  // An instance that fits in 32 bits reads whole; one that does not is refused, never read
  // as a cut-down value.
  for (std::uintptr_t value : {std::uintptr_t{0x7000}, std::uintptr_t{0x7F1234567000}}) {
    auto instance = reinterpret_cast<HINSTANCE>(value);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "InstanceClass";
    // The class of the first turn is still registered in the second. The name can be used again
    // because the instance differs.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "InstanceClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  instance, nullptr);
    ASSERT_NE(window, nullptr);
    // Clears what earlier calls left, so that EOVERFLOW can come only from the read below.
    SetLastError(0);
    LONG narrow = GetWindowLongA(window, GWL_HINSTANCE);
    if (value <= 0x7FFFFFFF) {
      EXPECT_EQ(narrow, static_cast<LONG>(value));
    } else {
      EXPECT_EQ(narrow, 0);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(EOVERFLOW));
    }
    DestroyWindow(window);
  }
}

// The client area's size, and where its pixels land on the screen.
struct ClientPlace {
  // `left` and `top` count from the window's outer corner, not from the screen's; both are -1 when
  // no client pixel was found.
  LONG left, top, width, height;
};

// Takes the size from GetClientRect but the position from the pixels themselves, so it catches a
// client area that is reported right and drawn in the wrong place. It leaves the client area
// white, so callers must check earlier drawing first. It relies on the frame having no pure white
// pixel that the scan would meet before the client area.
ClientPlace PlaceOfClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  RECT outer = ozmira::testing::WindowScreenRect(window);
  // Paint the client area white and find its upper-left pixel on the screen.
  HDC dc = GetDC(window);
  // WHITENESS uses no source, which is why the source context may be null.
  BitBlt(dc, 0, 0, client.right, client.bottom, nullptr, 0, 0, WHITENESS);
  ReleaseDC(window, dc);
  const platform::Surface screen = ozmira::testing::ScreenSurface();
  // Goes row by row from the top and from left to right, so the first white pixel found is the
  // client area's upper-left one.
  for (LONG y = outer.top; y < outer.bottom; ++y)
    for (LONG x = outer.left; x < outer.right; ++x)
      if (PixelOf(screen, static_cast<int>(x), static_cast<int>(y)) == 0xFFFFFF)
        return {x - outer.left, y - outer.top, client.right, client.bottom};
  // Matches no expected place, so the comparison fails and still prints the size.
  return {-1, -1, client.right, client.bottom};
}

// EXPECT_EQ needs this operator and prints through the one below. Both stand in the namespace of
// ClientPlace, where gtest's templates find them by argument-dependent lookup.
bool operator==(const ClientPlace& a, const ClientPlace& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const ClientPlace& p) {
  return out << "at (" << p.left << ", " << p.top << ") " << p.width << " x " << p.height;
}

TEST_F(LifecycleTest, ClientAreaLeavesOutTheFrame) {
  struct Row {
    DWORD style;
    ClientPlace client;
  };
  // The window is 200 x 100. A border takes 1 pixel on each side, leaving 198 x 98. A caption
  // frame takes 3 on the left, right and bottom and 22 at the top: 200 - 6 = 194 and 100 - 25 =
  // 75. The last row shows that WS_POPUP makes no difference to that frame.
  for (Row row : {Row{WS_POPUP, {0, 0, 200, 100}}, Row{WS_POPUP | WS_BORDER, {1, 1, 198, 98}},
                  Row{WS_POPUP | WS_CAPTION | WS_SYSMENU, {3, 22, 194, 75}},
                  Row{WS_CAPTION | WS_SYSMENU, {3, 22, 194, 75}}}) {
    HWND window = MakeWindow(row.style | WS_VISIBLE, {10, 20, 210, 120});
    RECT outer = ozmira::testing::WindowScreenRect(window);
    EXPECT_EQ(PlaceOfClient(window), row.client) << std::hex << row.style;
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.bottom, 120);
    DestroyWindow(window);
  }
}

// A style change alone leaves the frame: the client area keeps its place and size until
// the window is told of the change, and then takes what the new frame leaves, while the
// window keeps its place and outer size. What the client area showed stays where it was
// on the screen; what the old frame covered is erased at once and waits for no paint.
TEST_F(LifecycleTest, FrameChangesTakeEffectOnlyWhenTheWindowIsToldOfThem) {
  // Asks for the new frame and nothing else: the three SWP_NO flags make the call ignore its
  // position, size and order arguments, which are passed as zeros.
  constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  struct Row {
    DWORD created, changed;
    ClientPlace before, after;
    std::size_t erasedInside;  // WM_ERASEBKGND inside the call: something was uncovered
  };
  // Only the first row makes the client area larger, from 1018 x 743 to the full 1024 x 768, so
  // only there is something uncovered and erased. In the others the new frame covers a part of the
  // client area.
  for (Row row :
       {Row{WS_CAPTION | WS_SYSMENU, WS_SYSMENU, {3, 22, 1018, 743}, {0, 0, 1024, 768}, 1},
        Row{WS_POPUP, WS_POPUP | WS_BORDER, {0, 0, 1024, 768}, {1, 1, 1022, 766}, 0},
        Row{WS_POPUP | WS_BORDER,
            WS_POPUP | WS_CAPTION,
            {1, 1, 1022, 766},
            {3, 22, 1018, 743},
            0}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << row.created << " to " << row.changed);
    HWND window = MakeWindow(row.created | WS_VISIBLE, {0, 0, 1024, 768});
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(row.changed));
    // Works off the paints left from showing the window, so that later the square is the only
    // thing waiting.
    Pump();
    EXPECT_EQ(PlaceOfClient(window), row.before) << "restyled";
    // A green square at (40, 40) on the screen, waiting for a paint.
    HDC dc = GetDC(window);
    // The window's outer corner is at (0, 0), so the client area's offset is also its place on the
    // screen. In the first row the square is drawn at 40 - 3 = 37 and 40 - 22 = 18.
    const LONG squareX = 40 - row.before.left, squareY = 40 - row.before.top;
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT square{squareX, squareY, squareX + 10, squareY + 10};
    FillRect(dc, &square, green);
    DeleteObject(green);
    ReleaseDC(window, dc);
    // Drawing through GetDC leaves the update region alone, so the square has to be marked by
    // hand. FALSE asks for no erasing, which would wipe out the green.
    InvalidateRect(window, &square, FALSE);
    // From here to the count below lies just the SetWindowPos call; an erase that waited for the
    // Pump further down would not be counted.
    received_.clear();
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChanged | SWP_NOACTIVATE));
    EXPECT_EQ(ReceivedOf({WM_ERASEBKGND}).size(), row.erasedInside);
    // (45, 45) lies in the middle of the square, and 200 is 0xC8.
    EXPECT_EQ(ozmira::testing::ScreenPixel(45, 45), 0x00C800u) << "kept where it was";
    // Only the square still waits, at its new place in the client area.
    RECT painted{};
    // BeginPaint gives the bounds of what waits, in client coordinates, and marks it as painted;
    // without it WM_PAINT would keep coming back.
    On(WM_PAINT, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT paint;
      BeginPaint(w, &paint);
      painted = paint.rcPaint;
      EndPaint(w, &paint);
      return 0;
    });
    Pump();
    // The handler refers to `painted`, which ends with this turn of the loop.
    handlers_.erase(WM_PAINT);
    // In the first row the square now begins at 40 in the client area instead of 37. Had the
    // uncovered frame been left waiting too, the bounds would begin at 0.
    EXPECT_EQ(painted.left, 40 - row.after.left);
    EXPECT_EQ(painted.top, 40 - row.after.top);
    EXPECT_EQ(painted.right - painted.left, 10);
    // Comes after the checks of the square, because it paints the client area white.
    EXPECT_EQ(PlaceOfClient(window), row.after) << "told";
    RECT outer = ozmira::testing::WindowScreenRect(window);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 1024);
    EXPECT_EQ(outer.bottom, 768);
    DestroyWindow(window);
  }
  HWND window = MakeWindow(WS_CAPTION | WS_VISIBLE, {0, 0, 300, 200});
  // Moving, sizing and restacking are not provided.
  EXPECT_FALSE(SetWindowPos(window, nullptr, 5, 5, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
  EXPECT_FALSE(SetWindowPos(reinterpret_cast<HWND>(0x4), nullptr, 0, 0, 0, 0, kFrameChanged));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(LifecycleTest, ScreenMetricsComeFromTheEnvironmentHeadless) {
  struct Row {
    const char* value;
    int width, height;
  };
  // A malformed or out-of-range value gives the default for both sides: "16385x10" yields 1024 x
  // 768, not 1024 x 10. Both 1 and 16384 are still accepted. The long number does not fit in 64
  // bits either, so a parser that wrapped around could take it for a small one.
  for (Row row : {Row{nullptr, 1024, 768}, Row{"1920x1080", 1920, 1080}, Row{"1x1", 1, 1},
                  Row{"16384x16384", 16384, 16384}, Row{"0x600", 1024, 768}, Row{"800x", 1024, 768},
                  Row{"x600", 1024, 768}, Row{"800X600", 1024, 768}, Row{" 800x600", 1024, 768},
                  Row{"800x600 ", 1024, 768}, Row{"-800x600", 1024, 768},
                  Row{"16385x10", 1024, 768}, Row{"99999999999999999999x1", 1024, 768}}) {
    if (row.value)
      setenv("OZMIRA_SCREEN_SIZE", row.value, 1);
    else
      unsetenv("OZMIRA_SCREEN_SIZE");
    // The variable changes between turns with no reset in between, so a size remembered from an
    // earlier query would fail here.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), row.width) << (row.value ? row.value : "unset");
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), row.height) << (row.value ? row.value : "unset");
  }
  // The environment belongs to the whole process, and later tests would otherwise see the last
  // row's value.
  unsetenv("OZMIRA_SCREEN_SIZE");
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST_F(LifecycleTest, OnlyTheStandardArrowLoads) {
  // The system's own cursors are asked for with a null instance; with an instance, the same number
  // would name a resource of that module, so the last call must fail.
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(0x4000), IDC_ARROW), nullptr);
}

}  // namespace
}  // namespace ozmira::test
