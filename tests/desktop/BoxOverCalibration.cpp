// A program of the desktop tests: it runs the calibration and, a second into it, a
// message box of the calibration's own kind ("Error", one OK button) from the
// calibration's loop, as an application's timer would. When the box is answered the
// calibration is ended by a quit message: exit status 0 when OZ_Calibration returned
// that quit message's code, 1 otherwise.
#include <cstdio>

#include "OzmiraDev.h"
#include "platform/win32.h"

namespace {

constexpr int kQuitCode = 42;

void CALLBACK ShowBox(HWND, UINT, UINT_PTR, DWORD) {
  static bool shown = false;  // the box's own loop goes on ticking
  if (shown) return;
  shown = true;
  MessageBoxA(nullptr, "A box above the calibration", "Error", MB_OK);
  std::puts("box answered");
  std::fflush(stdout);
  PostQuitMessage(kQuitCode);
}

}  // namespace

int main() {
  SetTimer(nullptr, 0, 1000, ShowBox);
  return OZ_Calibration() == kQuitCode ? 0 : 1;
}
