// Key strokes injected into the system's input: the press of a key named by its scan
// code, a hold, and the release of the same key. The one operation that needs neither
// the block nor the driver process.
#include <cstring>

#include "OzmiraDev.h"
#include "platform/win32.h"

namespace {

// A record cleared to zero and filled for one event of the key. The virtual-key field
// stays 0 and the extended-key flag is never set: the scan code alone names the key.
INPUT KeyEvent(int scanCode, DWORD flags) {
  INPUT input;
  std::memset(&input, 0, sizeof input);
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(scanCode & 0xFFFF);
  input.ki.dwFlags = KEYEVENTF_SCANCODE | flags;
  return input;
}

bool Send(INPUT input) { return SendInput(1, &input, sizeof(INPUT)) != 0; }

}  // namespace

extern "C" int OZ_SendKeyEvent(int scanCode, int holdMilliseconds) {
  if (Send(KeyEvent(scanCode, 0))) {
    // A negative hold is no hold at all, not an unsigned wait of some fifty days.
    Sleep(holdMilliseconds > 0 ? static_cast<DWORD>(holdMilliseconds) : 0);
    if (Send(KeyEvent(scanCode, KEYEVENTF_KEYUP))) return 0;
  }
  MessageBeep(MB_ICONASTERISK);
  return -1;
}
