/*
 * Builds a message box from the platform's own windows, fonts and button, and runs it modally.
 * ShowMessageBoxWindow measures the text, sizes and centres the window around it, attaches a
 * BoxState and loops until BoxProcedure sets `answered`. The procedure finds its state through the
 * window handle, so messages that arrive during creation, before the state is attached, get the
 * default handling. The font is made first and deleted last, because the state only borrows it.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/user/dialog.h"
#include "platform/posix/user/message_box.h"
#include "platform/posix/user/modal_loop.h"
#include "platform/posix/user/presentation_input.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {
namespace {

constexpr char kClassName[] = "OzmiraMessageBox";
constexpr int kMargin = 24;
constexpr int kWidestText = 480;
constexpr int kNarrowestBox = 240;
constexpr SIZE kButton{88, 26};

struct BoxState : WindowExtension {
  std::string text;
  RECT textArea{};
  HFONT font = nullptr;
  // Set by BoxProcedure and read by the modal loop's condition; the procedure itself never
  // destroys the window.
  bool answered = false;
};

// Null for a window that is gone or has no BoxState attached yet. The pointer does not keep the
// state alive: it is good only while the window holds its extension.
BoxState* BoxOf(HWND box) {
  std::shared_ptr<Window> window = WindowOf(box);
  return window ? dynamic_cast<BoxState*>(window->extension.get()) : nullptr;
}

void PaintText(HWND box, const BoxState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  if (!dc) return;
  if (!state.font) {
    // There is nothing to draw without a font, but the BeginPaint above still needs its EndPaint.
    EndPaint(box, &paint);
    return;
  }
  HGDIOBJ old = SelectObject(dc, state.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // DrawTextA takes a rectangle it may change, so it gets a copy and the state keeps its own.
  RECT area = state.textArea;
  DrawTextA(dc, state.text.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(box, &paint);
}

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* state = BoxOf(box);
  if (!state) return DefWindowProcA(box, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      PaintText(box, *state);
      return 0;
    case WM_COMMAND:
      // The button's identifier is IDOK, given as its menu argument at creation, so a press
      // arrives here.
      if (LOWORD(wParam) == IDOK) state->answered = true;
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) state->answered = true;
      return 0;
    case WM_CLOSE:
      // The box's only answer is OK, so closing it is that answer; the loop destroys it.
      state->answered = true;
      return 0;
    default:
      return DefWindowProcA(box, message, wParam, lParam);
  }
}

void RegisterBoxClass() {
  // The class is registered once per process; a second thread arriving meanwhile waits until it
  // exists.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPlatformClass(kClassName, BoxProcedure, GetSysColorBrush(COLOR_WINDOW));
  });
}

HFONT MessageFont() {
  LOGFONTA description{};
  // 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels; the negative sign asks for that
  // character height rather than the cell height.
  description.lfHeight = -MulDiv(9, 96, 72);
  description.lfWeight = FW_NORMAL;
  description.lfPitchAndFamily = FF_SWISS;
  std::strncpy(description.lfFaceName, "Segoe UI", LF_FACESIZE - 1);
  return CreateFontIndirectA(&description);
}

// The text's size when wrapped at kWidestText; nothing without a font to write it in.
SIZE MeasureText(HFONT font, const std::string& text) {
  if (!font) return SIZE{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // DT_CALCRECT draws nothing and writes the needed size into `area`, whose right edge goes in as
  // the wrapping width.
  RECT area{0, 0, kWidestText, 0};
  DrawTextA(dc, text.c_str(), -1, &area, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{area.right, area.bottom};
}

}  // namespace

int ShowMessageBoxWindow(const std::string& caption, const std::string& text) {
  RegisterBoxClass();
  // Without a font (no font libraries installed) the box still stands and waits for its
  // button, without its text, which goes to standard error instead.
  HFONT font = MessageFont();
  // The system's texts end in a line break, which would add an empty line to the box.
  std::string shownText = text;
  while (!shownText.empty() && (shownText.back() == '\n' || shownText.back() == '\r'))
    shownText.pop_back();
  SIZE textSize = MeasureText(font, shownText);
  // A text of 300 by 32 gives a width of max(348, 136, 240) = 348 and a height of 24 + 32 + 24 +
  // 26 + 12 = 118. With no font the text size is 0 by 0, and the box is 240 by 86.
  int width = std::max({static_cast<int>(textSize.cx) + 2 * kMargin,
                        static_cast<int>(kButton.cx) + 2 * kMargin, kNarrowestBox});
  int height = kMargin + static_cast<int>(textSize.cy) + kMargin + kButton.cy + kMargin / 2;
  constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  SIZE screen = ScreenSize();
  // The size above is the client area; the frame and caption are added here so that they do not
  // cut into it.
  SIZE outer = WindowSizeFor(SIZE{width, height}, kBoxStyle, 0);
  // Centred, but a box larger than the screen starts at 0: on a width of 800 an outer width of 900
  // would give -50, hiding its left edge.
  HWND box = CreateWindowExA(0, kClassName, caption.c_str(), kBoxStyle,
                             std::max(0, static_cast<int>(screen.cx - outer.cx) / 2),
                             std::max(0, static_cast<int>(screen.cy - outer.cy) / 2),
                             static_cast<int>(outer.cx), static_cast<int>(outer.cy), nullptr,
                             nullptr, nullptr, nullptr);
  std::shared_ptr<Window> window = box ? WindowOf(box) : nullptr;
  if (!window) {
    if (font) DeleteObject(font);
    return 0;
  }
  auto state = std::make_unique<BoxState>();
  state->text = shownText;
  state->textArea = RECT{kMargin, kMargin, kMargin + textSize.cx, kMargin + textSize.cy};
  state->font = font;
  // Moving the pointer leaves the object where it is, so this reference still reaches the state
  // once the window owns it.
  BoxState& shown = *state;
  window->extension = std::move(state);
  // In the 348 by 118 box the button lands at 348 - 24 - 88 = 236 and 118 - 12 - 26 = 80.
  HWND button = CreateWindowExA(
      0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, width - kMargin - kButton.cx,
      height - kMargin / 2 - kButton.cy, kButton.cx, kButton.cy, box,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!font) PrintMessageBox(caption, text);
  ShowWindow(box, SW_SHOW);
  RunModalLoop(
      box, [&shown] { return shown.answered; }, nullptr);
  // An answer leaves the window standing, but it may also have been destroyed during the loop. It
  // goes before the font that it and its button were given.
  if (IsWindow(box)) DestroyWindow(box);
  if (font) DeleteObject(font);
  return IDOK;
}

}  // namespace ozmira::platform
