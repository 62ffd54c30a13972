/*
 * Lets a test create windows whose messages are recorded and can be answered by the test's own
 * handlers. The window procedure is static, so it finds the running test through a file-level
 * pointer, notes the message there and then calls the handler or the default procedure. SetUp sets
 * that pointer; TearDown clears it only after the windows are destroyed, so messages sent while
 * they go still reach the test.
 */
#include "tests/support/WindowFixture.h"

#include <cstdlib>

#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/window_registry.h"
#include "platform/testing.h"

namespace ozmira::test {
namespace {

WindowTest* current = nullptr;  // the running test, for the class's procedure

}  // namespace

void WindowTest::SetUp() {
  unsetenv("DISPLAY");
  unsetenv("OZMIRA_SCREEN_SIZE");
  ozmira::testing::UseVirtualClock();
  current = this;
}

void WindowTest::TearDown() {
  // Children are left out because Win32 destroys them with their parent, and windows of other
  // queues because a thread may destroy only its own.
  for (const auto& window : platform::AllWindows())
    if (!window->IsChild() && window->queue == platform::ThisThreadQueue())
      DestroyWindow(window->handle);
  {
    // Thread timers and whatever waits are the thread's, not a window's: gone too.
    std::lock_guard lock(platform::WindowLock());
    platform::ThisThreadQueue()->timers.clear();
  }
  MSG message;
  // Removed without being dispatched, so no handler runs for leftovers.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  // The brushes go after the windows that paint their background with them.
  for (HBRUSH brush : brushes_) DeleteObject(brush);
  current = nullptr;
  ozmira::testing::UseRealClock();
}

LRESULT CALLBACK WindowTest::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!current) return DefWindowProcA(window, message, wParam, lParam);
  // Recorded before the handler runs, so a message which the handler itself sends comes later in
  // the list.
  current->received_.push_back(Received{window, message, wParam});
  auto handler = current->handlers_.find(message);
  if (handler != current->handlers_.end()) return handler->second(window, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string WindowTest::ClassFor(COLORREF colour) {
  // Within one test, windows of the same colour share a class and its brush.
  auto known = classes_.find(colour);
  if (known != classes_.end()) return known->second;
  // Classes live as long as the process: each test (and colour) gets its own name.
  static int made = 0;
  std::string name = "Recording" + std::to_string(++made);
  HBRUSH brush = CreateSolidBrush(colour);
  brushes_.push_back(brush);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hbrBackground = brush;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name.c_str();
  EXPECT_NE(RegisterClassA(&windowClass), 0);
  return classes_[colour] = name;
}

HWND WindowTest::MakeWindow(DWORD style, RECT place, HWND parent, DWORD exStyle, LPVOID parameter) {
  std::string name = ClassFor(RGB(255, 0, 0));
  // CreateWindowExA wants a size, not corners: {10, 20, 110, 70} becomes 100 x 50 at (10, 20). The
  // handle is returned unchecked, so the caller must look for null.
  return CreateWindowExA(exStyle, name.c_str(), "test", style, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, parent, nullptr,
                         nullptr, parameter);
}

HWND WindowTest::MakeWindowWithBrush(COLORREF colour, RECT place, DWORD exStyle) {
  std::string name = ClassFor(colour);
  HWND window = CreateWindowExA(exStyle, name.c_str(), "test", WS_POPUP, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, nullptr,
                                nullptr, nullptr, nullptr);
  EXPECT_NE(window, nullptr);
  return window;
}

void WindowTest::On(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler) {
  handlers_[message] = std::move(handler);
}

std::vector<UINT> WindowTest::Pump() {
  std::vector<UINT> seen;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    seen.push_back(message.message);
    // WM_QUIT belongs to no window, so it is listed but not dispatched. PeekMessageA still returns
    // true for it, and the loop goes on to what waits behind it.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return seen;
}

std::vector<Received> WindowTest::ReceivedOf(std::initializer_list<UINT> messages) const {
  std::vector<Received> kept;
  for (const Received& r : received_)
    for (UINT m : messages)
      if (r.message == m) kept.push_back(r);
  return kept;
}

std::uint32_t PixelOf(const platform::Surface& surface, int x, int y) {
  // A pixel outside gives a value that no 0x00RRGGBB colour can equal.
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0xFFFFFFFF;
  return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
}

std::uint32_t Rgb(COLORREF colour) {
  // A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is 0x000000FF and becomes
  // 0x00FF0000.
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

}  // namespace ozmira::test
