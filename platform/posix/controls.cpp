/*
 * Holds what the control procedures share: they pass each message to the font handler first, and
 * when painting use the stored font and the background of the parent's class.
 */
#include "platform/posix/controls.h"

#include "platform/posix/gdi.h"
#include "platform/posix/painting.h"

namespace ozmira::platform {

bool HandleFontMessage(HWND control, ControlState& state, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT* result) {
  if (message == WM_GETFONT) {
    *result = reinterpret_cast<LRESULT>(state.font);
    return true;
  }
  if (message != WM_SETFONT) return false;
  state.font = reinterpret_cast<HFONT>(wParam);
  // The low word of lParam is the sender's redraw flag.
  if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
  *result = 0;
  return true;
}

void DrawControlText(HDC dc, const ControlState& state, const std::string& text, RECT rect,
                     UINT format) {
  // With no font set, the DC keeps its current one and there is nothing to restore afterwards.
  HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), -1, &rect, format);
  if (oldFont) SelectObject(dc, oldFont);
}

HBRUSH ControlBackground(HWND control) {
  std::shared_ptr<Window> window = WindowOf(control);
  std::shared_ptr<Window> parent = window ? WindowOf(window->parent) : nullptr;
  HBRUSH brush = parent ? ClassBrush(*parent) : nullptr;
  return brush ? brush : GetSysColorBrush(COLOR_3DFACE);
}

}  // namespace ozmira::platform
