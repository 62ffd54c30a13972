// The platform's own window classes: the static and button controls and the dialog
// class, registered for every instance when the first window is made.
#pragma once

#include <memory>

#include "platform/posix/types.h"
#include "platform/posix/window_registry.h"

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

// WM_SETFONT and WM_GETFONT, the same for every control; true when `message` was one.
bool HandleFontMessage(HWND control, ControlState& state, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT* result);

// Draws `text` in `rect` with the control's font, transparent, in the window text colour.
void DrawControlText(HDC dc, const ControlState& state, const std::string& text, RECT rect,
                     UINT format);

// The background behind a control: the brush of its parent's class, else the dialog
// face colour.
HBRUSH ControlBackground(HWND control);

}  // namespace ozmira::platform
