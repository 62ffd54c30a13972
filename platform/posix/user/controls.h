// The platform's own window classes: the static and button controls and the dialog
// class, registered for every instance when the first window is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/posix/types.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {

void RegisterStaticClass();  // "Static"
void RegisterButtonClass();  // "Button"
void RegisterDialogClass();  // "#32770", atom 0x8002

// Gives a picture control (a "Static" with SS_BITMAP) its picture: the control takes the
// picture's size, keeping its top-left corner, and releases the picture with itself.
void AdoptStaticPicture(HWND control, HBITMAP picture);

// What every control keeps: the font its parent gave it (WM_SETFONT), not its own.
struct ControlState : WindowExtension {
  HFONT font = nullptr;
};

// The control's state, made at its WM_NCCREATE; null for another window.
template <class State>
State* StateOf(HWND control) {
  std::shared_ptr<Window> window = WindowOf(control);
  return window ? dynamic_cast<State*>(window->extension.get()) : nullptr;
}
template <class State>
void AttachState(HWND control) {
  if (std::shared_ptr<Window> window = WindowOf(control))
    window->extension = std::make_unique<State>();
}

// What a control shows, read for one paint.
struct ControlLook {
  RECT client{};
  DWORD style = 0;
  std::string text;
  HBRUSH background = nullptr;  // behind the control: its parent's class brush, or the face
};

// A paint of the control: BeginPaint, then `draw` with the context and the control's look,
// then EndPaint.
void PaintControl(HWND control, const std::function<void(HDC, const ControlLook&)>& draw);

// What every control's procedure does alike: makes its State at WM_NCCREATE, keeps the
// font its parent gives it (WM_SETFONT, WM_GETFONT), repaints with a new text
// (WM_SETTEXT), leaves WM_ERASEBKGND to its paint, which fills the whole control, and
// paints through `draw` (WM_PAINT). True when `message` was one of those, with its result
// in `result`; `state` gets the control's state, null before WM_NCCREATE.
template <class State>
bool HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                          void (*draw)(const State&, HDC, const ControlLook&), State** state,
                          LRESULT* result) {
  *result = 0;
  if (message == WM_NCCREATE) {
    AttachState<State>(control);
    *result = TRUE;
    return true;
  }
  *state = StateOf<State>(control);
  if (!*state) return false;
  switch (message) {
    case WM_SETFONT:
      (*state)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
      return true;
    case WM_SETTEXT:
      *result = DefWindowProcA(control, message, wParam, lParam);
      InvalidateRect(control, nullptr, TRUE);
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_PAINT: {
      const State& drawn = **state;
      PaintControl(control, [&](HDC dc, const ControlLook& look) { draw(drawn, dc, look); });
      return true;
    }
    default:
      return false;
  }
}

// Draws `text` in `rect` with the control's font, transparent, in the window text colour.
void DrawControlText(HDC dc, const ControlState& state, const std::string& text, RECT rect,
                     UINT format);

}  // namespace ozmira::platform
