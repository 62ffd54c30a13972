#include "tools/cli/KeyInjector.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace ozmira::cli {

// Nothing to hold: SendInput needs no connection.
struct KeyInjector::Connection {};

KeyInjector::KeyInjector() : connection_(std::make_unique<Connection>()) {}

KeyInjector::~KeyInjector() = default;

bool KeyInjector::HasKey(unsigned scanCode) const {
  // The keyboard layout in use has a key there when the code maps to a virtual key.
  return scanCode > 0 && scanCode <= 0xFF && MapVirtualKeyA(scanCode, MAPVK_VSC_TO_VK) != 0;
}

void KeyInjector::Send(unsigned scanCode, bool press) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(scanCode);
  input.ki.dwFlags = KEYEVENTF_SCANCODE | (press ? 0 : KEYEVENTF_KEYUP);
  SendInput(1, &input, sizeof input);
}

}  // namespace ozmira::cli
