// PC scan codes (set 1 make codes, without the E0 prefix) and the Linux input key codes
// of the same keys, on which X11 key codes are based (X key code = evdev code + 8).
#pragma once

namespace ozmira::platform {

// The evdev key code of the key with this scan code, or 0 when no key has it. The two
// agree from 0x01 (Esc) to 0x53 (keypad full stop) and from 0x56 to 0x58 (the key left
// of Z, F11, F12); 0x54, the scan code of Alt+SysRq, is SysRq (99); 0x55 and every code
// from 0x59 on name no standard key.
int EvdevKeyOfScanCode(unsigned scanCode);

}  // namespace ozmira::platform
