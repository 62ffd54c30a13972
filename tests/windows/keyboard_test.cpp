// OZ_SendKeyEvent injects a real key stroke: a window of the test, in the foreground,
// receives WM_KEYDOWN and WM_KEYUP carrying the scan code.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "OzmiraDev.h"

namespace ozmira::test {
namespace {

// A window procedure records key messages in a shared list while the test injects strokes and then
// pumps its own message queue. Nothing reaches the list until Pump dispatches it, so each round
// clears the list, sends, pumps and only then checks. Window, pump and checks share one thread, so
// the list needs no lock.
struct KeyMessage {
  UINT message;
  unsigned scanCode;  // bits 16 to 23 of lParam
  bool released;      // bit 31
};

std::vector<KeyMessage> received;

LRESULT CALLBACK RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP)
    received.push_back({message, static_cast<unsigned>((lParam >> 16) & 0xFF),
                        (static_cast<unsigned long>(lParam) >> 31) != 0});
  // Creation messages come through here too; answering WM_NCCREATE with 0 would make
  // CreateWindowExA fail.
  return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches what comes for `milliseconds`.
void Pump(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  MSG message{};
  // Runs the full time even after messages have come, so a surplus key message is also recorded
  // and fails the count of two.
  while (GetTickCount64() < end) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // This may add a WM_CHAR for the key, which RecordKeys does not record.
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
}

TEST(KeyEvents, TheForegroundWindowReceivesThePressAndTheReleaseWithTheScanCode) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordKeys;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "OzmiraKeyTest";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "OzmiraKeyTest", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                100, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);
  Pump(300);
  // Injected keys go to the foreground window, so without this the strokes would land elsewhere.
  ASSERT_EQ(GetForegroundWindow(), window);

  // A and Enter.
  for (const int scanCode : {0x1e, 0x1c}) {
    received.clear();
    EXPECT_EQ(OZ_SendKeyEvent(scanCode, 50), 0);
    Pump(300);
    // Must stop the test on failure, as the lines below index both entries.
    ASSERT_EQ(received.size(), 2u) << "scan code " << scanCode;
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(received[0].scanCode, static_cast<unsigned>(scanCode));
    EXPECT_FALSE(received[0].released);
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(received[1].scanCode, static_cast<unsigned>(scanCode));
    EXPECT_TRUE(received[1].released);
  }
  DestroyWindow(window);
}

}  // namespace
}  // namespace ozmira::test
