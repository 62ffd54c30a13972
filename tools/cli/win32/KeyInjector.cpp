#include "tools/cli/KeyInjector.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tools/cli/KeyNames.h"

namespace ozmira::cli {

// Nothing to hold: SendInput needs no connection.
struct KeyInjector::Connection {};

KeyInjector::KeyInjector() : connection_(std::make_unique<Connection>()) {}

KeyInjector::~KeyInjector() = default;

// SendInput takes every scan code, whatever the layout, and so does the library's
// OZ_SendKeyEvent: the tool refuses none that it names either.
bool KeyInjector::HasKey(unsigned scanCode) const { return scanCode != 0; }

void KeyInjector::Send(unsigned scanCode, bool press) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(scanCode & 0xFF);
  input.ki.dwFlags = KEYEVENTF_SCANCODE | (IsExtendedKey(scanCode) ? KEYEVENTF_EXTENDEDKEY : 0) |
                     (press ? 0 : KEYEVENTF_KEYUP);
  SendInput(1, &input, sizeof input);
}

}  // namespace ozmira::cli
