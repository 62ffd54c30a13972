// The "Static" class: text, or a picture that the control is sized to.
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/user/controls.h"
#include "platform/posix/user/dialog.h"

namespace ozmira::platform {
namespace {

struct StaticState : ControlState {
  HBITMAP picture = nullptr;  // the control's own, released with it
};

UINT TextFormat(DWORD style) {
  UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  // The type is a value within the mask, not a set of flags, so it is compared whole. SS_CENTER
  // with SS_NOPREFIX gives DT_NOPREFIX | DT_CENTER | DT_WORDBREAK.
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
      return format | DT_RIGHT | DT_WORDBREAK;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      return format | DT_LEFT | DT_SINGLELINE;
    default:
      return format | DT_LEFT | DT_WORDBREAK;
  }
}

bool ShowsText(DWORD style) {
  DWORD type = style & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

void DrawPicture(HDC dc, HBITMAP picture, const RECT& client) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  // The client area starts at 0,0, so its right and bottom serve as width and height.
  // AdoptStaticPicture made it the picture's size, so the copy is one to one.
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The picture has to be out of the context before that is deleted, as the control goes on using
  // it.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void Draw(const StaticState& state, HDC dc, const ControlLook& look) {
  // The background is filled for every type. An SS_BITMAP control without a picture, or a type
  // that is neither picture nor text, shows just that.
  FillRect(dc, &look.client, look.background);
  if ((look.style & SS_TYPEMASK) == SS_BITMAP && state.picture)
    DrawPicture(dc, state.picture, look.client);
  else if (ShowsText(look.style))
    DrawControlText(dc, state, look.text, look.client, TextFormat(look.style));
}

LRESULT CALLBACK StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticState* state = nullptr;
  LRESULT result = 0;
  if (HandleControlMessage(control, message, wParam, lParam, Draw, &state, &result)) return result;
  // WM_NCDESTROY is the last message a window gets, so no later draw can need the picture.
  if (message == WM_NCDESTROY && state && state->picture) {
    DeleteObject(state->picture);
    state->picture = nullptr;
  }
  return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterPlatformClass("Static", StaticProcedure, nullptr, 0x0082); }

void AdoptStaticPicture(HWND control, HBITMAP picture) {
  StaticState* state = StateOf<StaticState>(control);
  std::shared_ptr<Window> window = WindowOf(control);
  BITMAP size{};
  // The control takes over `picture` whatever happens: on failure it is deleted here, so the
  // caller must not use or delete it afterwards.
  if (!state || !window || !GetObjectA(picture, sizeof size, &size)) {
    DeleteObject(picture);
    return;
  }
  if (state->picture) DeleteObject(state->picture);
  state->picture = picture;
  {
    std::lock_guard lock(WindowLock());
    Surface& surface = *window->surface;
    surface.width = static_cast<int>(size.bmWidth);
    surface.height = static_cast<int>(size.bmHeight);
    // The old pixels are discarded, and the invalidation below has the control drawn afresh at its
    // new size.
    surface.pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, 0);
  }
  InvalidateRect(control, nullptr, TRUE);
}

}  // namespace ozmira::platform
