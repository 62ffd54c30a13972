// OZ_SendKeyEvent injects a real key stroke: a window of the test, in the foreground,
// receives WM_KEYDOWN and WM_KEYUP carrying the scan code; so does `ozmira.exe key`, and
// for an extended key the extended flag too.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

struct KeyMessage {
  UINT message;
  unsigned scanCode;  // bits 16 to 23 of lParam
  bool released;      // bit 31
  bool extended;      // bit 24
};

std::vector<KeyMessage> received;

LRESULT CALLBACK RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP)
    received.push_back({message, static_cast<unsigned>((lParam >> 16) & 0xFF),
                        (static_cast<unsigned long>(lParam) >> 31) != 0,
                        ((lParam >> 24) & 1) != 0});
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

// A window of the test in the foreground, receiving the keys.
HWND ForegroundWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordKeys;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "OzmiraKeyTest";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "OzmiraKeyTest", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                100, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return nullptr;
  SetForegroundWindow(window);
  SetFocus(window);
  Pump(300);
  return window;
}

TEST(KeyEvents, TheForegroundWindowReceivesThePressAndTheReleaseWithTheScanCode) {
  HWND window = ForegroundWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetForegroundWindow(), window);

  // A and Enter.
  for (const int scanCode : {0x1e, 0x1c}) {
    received.clear();
    EXPECT_EQ(OZ_SendKeyEvent(scanCode, 50), 0);
    Pump(300);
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

// The tool's keys: the extended ones with the flag, the others without, each sequence
// struck --repeat times.
TEST(KeyEvents, TheToolSendsExtendedKeysWithTheExtendedFlag) {
  HWND window = ForegroundWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetForegroundWindow(), window);
  received.clear();
  RunResult run = RunProgram("ozmira.exe", {"key", "--hold", "0", "--repeat", "2", "Up", "KP_Enter",
                                            "Control_R", "a", "0xe053"});
  EXPECT_EQ(run.status, 0u) << run.output;
  Pump(500);
  struct Key {
    unsigned scanCode;
    bool extended;
  };
  const Key once[] = {{0x48, true}, {0x1c, true}, {0x1d, true}, {0x1e, false}, {0x53, true}};
  std::vector<std::string> expected, seen;
  for (int round = 0; round < 2; ++round)
    for (const Key& key : once)
      for (const bool up : {false, true})
        expected.push_back(std::to_string(key.scanCode) + (key.extended ? "e" : "") +
                           (up ? " up" : " down"));
  for (const KeyMessage& message : received)
    seen.push_back(std::to_string(message.scanCode) + (message.extended ? "e" : "") +
                   (message.released ? " up" : " down"));
  EXPECT_EQ(seen, expected);
  DestroyWindow(window);
}

}  // namespace
}  // namespace ozmira::test
