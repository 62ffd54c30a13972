// The "Button" class: a push button that tells its parent when it was clicked.
#include "platform/posix/controls.h"
#include "platform/posix/dialog.h"
#include "platform/posix/gdi.h"

namespace ozmira::platform {
namespace {

constexpr COLORREF kFace = RGB(225, 225, 225);
constexpr COLORREF kPressedFace = RGB(204, 228, 247);
constexpr COLORREF kEdge = RGB(173, 173, 173);
constexpr COLORREF kDefaultEdge = RGB(0, 120, 215);

struct ButtonState : ControlState {
  bool pressed = false;  // the left button went down on it and has not come up
};

// The brush lives only for this call, so repeated paints leave no GDI handles behind.
void FillWith(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// Gets the one-pixel frame by filling the whole client area with the edge colour and then a face
// inset by one pixel on each side: for an 80 by 24 button the face runs from (1, 1) to (79, 23),
// and what stays uncovered is the edge.
void Paint(HWND button, const ButtonState& state) {
  std::shared_ptr<Window> window = WindowOf(button);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(button, &paint);
  if (!dc || !window) return;
  RECT client;
  GetClientRect(button, &client);
  DWORD style;
  std::string text;
  {
    // Style and text are copied under the lock, so the drawing calls below run without holding it
    // and still see one consistent pair.
    std::lock_guard lock(WindowLock());
    style = window->style;
    text = window->text;
  }
  FillWith(dc, client, (style & BS_DEFPUSHBUTTON) ? kDefaultEdge : kEdge);
  RECT face{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  FillWith(dc, face, state.pressed ? kPressedFace : kFace);
  DrawControlText(dc, state, text, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(button, &paint);
}

// Sends rather than posts, so the parent's WM_COMMAND handler has finished when this returns.
void Notify(HWND button) {
  std::shared_ptr<Window> window = WindowOf(button);
  if (!window) return;
  // WM_COMMAND carries the id in the low word of wParam and the notification code in the high
  // word, so the id is cut to 16 bits first.
  auto id = static_cast<WORD>(window->id);
  SendMessageA(window->parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // Must come before the StateOf lookup, which finds nothing until the state is attached here;
  // returning TRUE lets the creation go on.
  if (message == WM_NCCREATE) {
    AttachState<ButtonState>(button);
    return TRUE;
  }
  ButtonState* state = StateOf<ButtonState>(button);
  if (!state) return DefWindowProcA(button, message, wParam, lParam);
  LRESULT result = 0;
  if (HandleFontMessage(button, *state, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_LBUTTONDOWN:
      state->pressed = true;
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      // A release without a press on this button is no click, so the parent hears nothing.
      if (!state->pressed) return 0;
      state->pressed = false;
      InvalidateRect(button, nullptr, FALSE);
      // Last on purpose: the parent's handler may destroy the button, and `state` with it, so
      // nothing reads `state` after this call.
      Notify(button);
      return 0;
    case WM_SETTEXT:
      // The default procedure stores the new text; the repaint then reads it from the window.
      DefWindowProcA(button, message, wParam, lParam);
      InvalidateRect(button, nullptr, FALSE);
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole button
    case WM_PAINT:
      Paint(button, *state);
      return 0;
    default:
      return DefWindowProcA(button, message, wParam, lParam);
  }
}

}  // namespace

// The class gets no background brush: the fields not set here stay zero, and ButtonProcedure
// answers WM_ERASEBKGND itself.
void RegisterButtonClass() {
  WNDCLASSA buttonClass{};
  buttonClass.lpfnWndProc = ButtonProcedure;
  buttonClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  buttonClass.lpszClassName = "Button";
  RegisterPlatformClass(buttonClass, 0x0080);
}

}  // namespace ozmira::platform
