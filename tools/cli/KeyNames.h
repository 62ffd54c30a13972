// Key names as xdotool takes them ("a", "Return", "F5", "ctrl", "shift+F5", "ctrl+alt+t")
// and the PC scan codes (set 1) of those keys, which is how the library names a key. An
// extended key (arrows, the editing block, right Ctrl and Alt, the Windows keys, keypad
// Enter and /) has the two-byte code E0 xx, written 0xe0xx: the tool sends those itself,
// the library's OZ_SendKeyEvent only the one-byte ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ozmira::cli {

// The code 0xe0xx of an extended key, and its second byte.
inline constexpr unsigned kExtendedPrefix = 0xE000;
inline constexpr bool IsExtendedKey(unsigned code) { return (code & 0xFF00) == kExtendedPrefix; }

struct KeyName {
  std::string name;
  unsigned scanCode;
};

// Every name, the main name of a key before its aliases, in scan code order.
const std::vector<KeyName>& AllKeyNames();

// The scan code of a key name (any case) or of a number (0x1e, 30, or an extended key's
// 0xe048); nothing for an unknown name.
std::optional<unsigned> ScanCodeOfKey(std::string_view key);

// A combination "ctrl+a" as its scan codes in order, or nothing with `error` set.
std::optional<std::vector<unsigned>> ParseCombination(const std::string& text, std::string& error);

}  // namespace ozmira::cli
