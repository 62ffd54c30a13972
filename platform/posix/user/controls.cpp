/*
 * Runs one paint of a control and gives its text drawing a common look. The style and text are
 * copied under the window lock into a ControlLook, and the control's own draw function then works
 * from that copy between BeginPaint and EndPaint.
 */
#include "platform/posix/user/controls.h"

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/user/painting.h"

namespace ozmira::platform {
namespace {

// The background behind a control: the brush of its parent's class, else the dialog
// face colour.
HBRUSH ControlBackground(HWND control) {
  std::shared_ptr<Window> window = WindowOf(control);
  std::shared_ptr<Window> parent = window ? WindowOf(window->parent) : nullptr;
  HBRUSH brush = parent ? ClassBrush(*parent) : nullptr;
  return brush ? brush : GetSysColorBrush(COLOR_3DFACE);
}

}  // namespace

void PaintControl(HWND control, const std::function<void(HDC, const ControlLook&)>& draw) {
  std::shared_ptr<Window> window = WindowOf(control);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  if (!dc || !window) return;
  ControlLook look;
  GetClientRect(control, &look.client);
  look.background = ControlBackground(control);
  {
    // The lock ends with this block, so it is not held while draw runs.
    std::lock_guard lock(WindowLock());
    look.style = window->style;
    look.text = window->text;
  }
  draw(dc, look);
  EndPaint(control, &paint);
}

void DrawControlText(HDC dc, const ControlState& state, const std::string& text, RECT rect,
                     UINT format) {
  // Without a font from the parent the context keeps its own, and then there is nothing to put
  // back below.
  HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), -1, &rect, format);
  if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace ozmira::platform
