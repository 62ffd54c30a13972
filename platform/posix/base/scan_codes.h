// PC scan codes (set 1 make codes, without the E0 prefix, as the platform's keyboard
// driver reads them) and the Linux input key codes of the same keys, on which X11 key
// codes are based (X key code = evdev code + 8).
#pragma once

namespace ozmira::platform {

// The evdev key code of the key with this scan code, or 0 when no key has it.
// - 0x01 (Esc) to 0x53 (keypad full stop) and 0x56 to 0x58 (the key left of Z, F11,
//   F12) are the same number in both.
// - 0x54, the scan code of Alt+SysRq, is SysRq.
// - Above 0x58 the keys of the extended layouts, with the codes the platform gives
//   them: keypad = 0x59, F13 to F23 0x64 to 0x6E, F24 0x76; the Japanese keys
//   Katakana/Hiragana (Kana) 0x70, Hiragana 0x77, Katakana 0x78, Henkan 0x79,
//   Muhenkan 0x7B, Yen 0x7D and keypad comma (JP) 0x5C; the Brazilian keys Ro 0x73
//   and keypad comma 0x7E.
// - Every other code (0x00, 0x55, the rest of 0x5A to 0x7F, and 0x80 and above, which
//   are release codes) names no key.
int EvdevKeyOfScanCode(unsigned scanCode);

// The evdev key code of the extended key whose scan code is E0 followed by this byte, or
// 0: keypad Enter 1C, right Ctrl 1D, keypad / 35, right Alt 38, Home 47, Up 48, Page Up
// 49, Left 4B, Right 4D, End 4F, Down 50, Page Down 51, Insert 52, Delete 53, left and
// right Windows 5B and 5C, Menu 5D. The library never sends these (OZ_SendKeyEvent takes
// one byte); the tool does.
int EvdevKeyOfExtendedScanCode(unsigned secondByte);

}  // namespace ozmira::platform
