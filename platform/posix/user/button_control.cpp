// The "Button" class: a push button that tells its parent when it was clicked.
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/user/controls.h"
#include "platform/posix/user/dialog.h"

namespace ozmira::platform {
namespace {

constexpr COLORREF kFace = RGB(225, 225, 225);
constexpr COLORREF kPressedFace = RGB(204, 228, 247);
constexpr COLORREF kEdge = RGB(173, 173, 173);
constexpr COLORREF kDefaultEdge = RGB(0, 120, 215);

struct ButtonState : ControlState {
  bool pressed = false;  // the left button went down on it and has not come up
};

void FillWith(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void Draw(const ButtonState& state, HDC dc, const ControlLook& look) {
  // The edge colour fills the whole client area and the face then covers all but its outer pixel,
  // which leaves a one-pixel border: a client area of 80 by 24 gets a face of 78 by 22.
  FillWith(dc, look.client, (look.style & BS_DEFPUSHBUTTON) ? kDefaultEdge : kEdge);
  RECT face{look.client.left + 1, look.client.top + 1, look.client.right - 1,
            look.client.bottom - 1};
  FillWith(dc, face, state.pressed ? kPressedFace : kFace);
  DrawControlText(dc, state, look.text, look.client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Notify(HWND button) {
  std::shared_ptr<Window> window = WindowOf(button);
  if (!window) return;
  // WM_COMMAND carries the identifier in the low word only, so an identifier of -1 reaches the
  // parent as 65535.
  auto id = static_cast<WORD>(window->id);
  SendMessageA(window->parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* state = nullptr;
  LRESULT result = 0;
  if (HandleControlMessage(button, message, wParam, lParam, Draw, &state, &result)) return result;
  if (state && message == WM_LBUTTONDOWN) {
    state->pressed = true;
    // No erase is asked for, because Draw fills the whole client area itself.
    InvalidateRect(button, nullptr, FALSE);
    return 0;
  }
  if (state && message == WM_LBUTTONUP && state->pressed) {
    state->pressed = false;
    InvalidateRect(button, nullptr, FALSE);
    // The pressed state is cleared first and the state is not used afterwards: SendMessageA runs
    // the parent's handler before it returns, and that handler may destroy this button.
    Notify(button);
    return 0;
  }
  return DefWindowProcA(button, message, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() { RegisterPlatformClass("Button", ButtonProcedure, nullptr, 0x0080); }

}  // namespace ozmira::platform
