// Key names as xdotool takes them ("a", "Return", "F5", "ctrl", "shift+F5", "ctrl+alt+t")
// and the PC scan codes (set 1) of those keys, which is how the library names a key.
// Only keys whose scan code is a single byte exist: the extended keys (arrows, the
// right-hand Ctrl and Alt, the Windows keys, the editing block) are left out, because
// the library never sends an extended scan code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ozmira::cli {

struct KeyName {
  std::string name;
  unsigned scanCode;
};

// Every name, the main name of a key before its aliases, in scan code order.
const std::vector<KeyName>& AllKeyNames();

// The scan code of a key name (any case) or of a number (0x1e, 30); nothing for an
// unknown name.
std::optional<unsigned> ScanCodeOfKey(std::string_view key);

// A combination "ctrl+a" as its scan codes in order, or nothing with `error` set.
std::optional<std::vector<unsigned>> ParseCombination(const std::string& text, std::string& error);

}  // namespace ozmira::cli
