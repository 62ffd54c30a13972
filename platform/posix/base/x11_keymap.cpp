#include "platform/posix/base/x11_keymap.h"

#include <optional>

namespace ozmira::platform {
namespace {

// Whether the keyboard description names the key; nothing when the server has none.
std::optional<bool> KeyboardNamesKey(const X11KeymapCalls& x, Display* display, int keycode) {
  XkbDescPtr keyboard = x.getMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return std::nullopt;
  if (x.getNames(display, XkbKeyNamesMask, keyboard) != Success) {
    x.freeKeyboard(keyboard, 0, True);
    return std::nullopt;
  }
  std::optional<bool> named;
  if (keyboard->names && keyboard->names->keys && keycode >= keyboard->min_key_code &&
      keycode <= keyboard->max_key_code)
    named = keyboard->names->keys[keycode].name[0] != '\0';
  x.freeKeyboard(keyboard, 0, True);
  return named;
}

}  // namespace

bool KeymapHasKey(const X11KeymapCalls& x, Display* display, int keycode) {
  int lowest = 0, highest = 0;
  x.displayKeycodes(display, &lowest, &highest);
  if (keycode < lowest || keycode > highest) return false;
  if (std::optional<bool> named = KeyboardNamesKey(x, display, keycode)) return *named;
  int symbolsPerKey = 0;
  KeySym* symbols = x.keyboardMapping(display, static_cast<KeyCode>(keycode), 1, &symbolsPerKey);
  if (!symbols) return false;
  bool any = false;
  for (int i = 0; i < symbolsPerKey; ++i) any = any || symbols[i] != NoSymbol;
  x.free(symbols);
  return any;
}

}  // namespace ozmira::platform
