#include "tools/driver/Pointer.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace ozmira::driver {

// The session always has a cursor: nothing to open.
Pointer::Pointer() = default;
Pointer::~Pointer() = default;

PointerState Pointer::Read() {
  POINT position{};
  PointerState state;
  // Fails only when the desktop cannot be reached (a locked workstation, say): the
  // handset is then out of view.
  state.onScreen = GetCursorPos(&position);
  state.x = position.x;
  state.y = position.y;
  // The buttons as pressed, before any swap of the user's settings, like the X pointer's.
  state.leftButton = GetAsyncKeyState(VK_LBUTTON) & 0x8000;
  state.rightButton = GetAsyncKeyState(VK_RBUTTON) & 0x8000;
  return state;
}

}  // namespace ozmira::driver
