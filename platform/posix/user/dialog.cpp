// Modal dialogs made from extended templates, and the dialog class's default handling.
#include "platform/posix/user/dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/module/module.h"
#include "platform/posix/user/controls.h"
#include "platform/posix/user/dialog_template.h"
#include "platform/posix/user/message_box.h"
#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/modal_loop.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {
namespace {

// How a dialog ended; outlives the dialog's window for DialogBoxParamA to read.
struct DialogOutcome {
  bool ended = false;
  INT_PTR result = 0;
};

struct DialogState : WindowExtension {
  DLGPROC procedure = nullptr;
  std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
  HFONT font = nullptr;
  bool ownsFont = false;
};

DialogState* DialogOf(HWND dialog) {
  std::shared_ptr<Window> window = WindowOf(dialog);
  return window ? dynamic_cast<DialogState*>(window->extension.get()) : nullptr;
}

// The text for the platform's "A" calls: Windows-1252, '?' for what it has no byte for.
std::string ToWindows1252(const std::u16string& text) {
  std::string converted;
  for (char16_t unit : text) {
    char byte = '?';
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      byte = static_cast<char>(unit);
    } else {
      for (unsigned candidate = 0x80; candidate < 0xA0; ++candidate)
        if (gdi::FromWindows1252(static_cast<unsigned char>(candidate)) == unit)
          byte = static_cast<char>(candidate);
    }
    converted += byte;
  }
  return converted;
}

// The dialog's font as the template asks for it, or the system font.
HFONT MakeDialogFont(const DialogTemplate& dialog, bool* owned) {
  *owned = false;
  if (!dialog.font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HDC screen = CreateCompatibleDC(nullptr);
  int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteDC(screen);
  LOGFONTA description{};
  description.lfHeight = -MulDiv(dialog.font->points, pixelsPerInch, 72);
  description.lfWeight = dialog.font->weight;
  description.lfItalic = dialog.font->italic ? 1 : 0;
  description.lfCharSet = dialog.font->charset;
  std::string face = ToWindows1252(dialog.font->face);
  std::strncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&description);
  *owned = font != nullptr;
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Pixels per dialog unit of the font: four horizontal and eight vertical units to
// baseX and baseY.
struct DialogUnits {
  int baseX = 0;
  int baseY = 0;
  int X(int units) const { return MulDiv(units, baseX, 4); }
  int Y(int units) const { return MulDiv(units, baseY, 8); }
};

// Where no font can be made at all (no FreeType or fontconfig installed), a dialog keeps
// the size and layout its font would give it: the base units of the template's font are
// those of DejaVu Sans, the face that stands in for every family here, at the template's
// size. Its cell is 1901 + 483 of 2048 units per em (each part rounded to pixels), the
// average width of its letters, hinted, 0.618 em rounded. A dialog without a font of its
// own is laid out in the system font's base units, 8 by 16 pixels. Controls, pictures and
// timers work as always; only the texts are left out.
constexpr DialogUnits kUnitsWithoutFont{8, 16};

DialogUnits UnitsWithoutFontEngine(const DialogTemplate& dialog) {
  if (!dialog.font) return kUnitsWithoutFont;
  HDC screen = CreateCompatibleDC(nullptr);
  const int em = MulDiv(dialog.font->points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  DeleteDC(screen);
  return DialogUnits{MulDiv(em, 618, 1000), MulDiv(em, 1901, 2048) + MulDiv(em, 483, 2048)};
}

DialogUnits MeasureUnits(const DialogTemplate& dialog, HFONT font) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (!font) return UnitsWithoutFontEngine(dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  SIZE alphabet{};
  DialogUnits units;
  if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kAlphabet, 52, &alphabet)) {
    // The average width, rounded, of the 52 letters: never tmAveCharWidth, the width of "x".
    units.baseX = static_cast<int>((alphabet.cx / 26 + 1) / 2);
    units.baseY = static_cast<int>(metrics.tmHeight);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

// A bitmap resource of the instance, made compatible with the screen; null when the
// instance has no such bitmap or its data is malformed.
HBITMAP LoadBitmapResource(HINSTANCE instance, WORD id) {
  const auto data = ResourceBytes(instance, MAKEINTRESOURCEA(id), RT_BITMAP);
  if (!data) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmapFromPacked(screen, data->data(), data->size());
  ReleaseDC(nullptr, screen);
  return bitmap;
}

HWND MakeControl(HWND dialog, const DialogItemTemplate& item, const DialogUnits& units,
                 HINSTANCE instance, HFONT font) {
  std::string named;
  LPCSTR className = nullptr;
  if (item.windowClass.kind == TemplateName::Kind::Ordinal)
    className = MAKEINTRESOURCEA(item.windowClass.ordinal);
  else if (item.windowClass.kind == TemplateName::Kind::Name)
    className = (named = ToWindows1252(item.windowClass.name)).c_str();
  if (!className) return nullptr;
  std::string title = ToWindows1252(item.title.name);
  // A template's -1 is an identifier like any other; GetDlgItem finds it as an int.
  auto id = static_cast<LONG_PTR>(static_cast<int>(item.id));
  HWND control = CreateWindowExA(
      item.exStyle | WS_EX_NOPARENTNOTIFY, className, title.c_str(), item.style | WS_CHILD,
      units.X(item.x), units.Y(item.y), units.X(item.cx), units.Y(item.cy), dialog,
      reinterpret_cast<HMENU>(id), instance,
      item.creationData.empty() ? nullptr : const_cast<std::uint8_t*>(item.creationData.data()));
  if (!control) return nullptr;
  std::shared_ptr<const WindowClass> made = WindowOf(control)->windowClass;
  bool picture = made->atom == 0x0082 && (item.style & SS_TYPEMASK) == SS_BITMAP &&
                 item.title.kind == TemplateName::Kind::Ordinal;
  if (picture)
    if (HBITMAP bitmap = LoadBitmapResource(instance, item.title.ordinal))
      AdoptStaticPicture(control, bitmap);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// Where the dialog goes on the screen: centred, or at the template's place (in the
// owner's client coordinates when it has an owner).
POINT DialogPlace(const DialogTemplate& dialog, const DialogUnits& units, SIZE size, HWND owner) {
  if (dialog.style & DS_CENTER) {
    SIZE screen = ScreenSize();
    return POINT{std::max<LONG>(0, (screen.cx - size.cx) / 2),
                 std::max<LONG>(0, (screen.cy - size.cy) / 2)};
  }
  POINT place{units.X(dialog.x), units.Y(dialog.y)};
  if (std::shared_ptr<Window> ownerWindow = owner ? WindowOf(owner) : nullptr) {
    POINT origin = ClientOriginOnScreen(*ownerWindow);
    place.x += origin.x;
    place.y += origin.y;
  }
  return place;
}

// Makes the dialog window and its controls, up to and with WM_INITDIALOG. Null when the
// template asks for what cannot be made.
HWND MakeDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC procedure,
                LPARAM parameter, std::shared_ptr<DialogOutcome>* outcome) {
  if (dialog.windowClass.kind != TemplateName::Kind::None) return nullptr;
  bool ownsFont = false;
  HFONT font = MakeDialogFont(dialog, &ownsFont);
  DialogUnits units = MeasureUnits(dialog, font);
  DWORD style = dialog.style & ~WS_VISIBLE;
  DWORD exStyle = dialog.exStyle | ((dialog.style & DS_SYSMODAL) ? WS_EX_TOPMOST : 0) |
                  ((dialog.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  SIZE size = WindowSizeFor(SIZE{units.X(dialog.cx), units.Y(dialog.cy)}, style, exStyle);
  POINT place = DialogPlace(dialog, units, size, owner);
  std::string title = ToWindows1252(dialog.title);
  HWND made = units.baseX > 0
                  ? CreateWindowExA(exStyle, WC_DIALOG, title.c_str(), style, place.x, place.y,
                                    size.cx, size.cy, owner, nullptr, instance, nullptr)
                  : nullptr;
  std::shared_ptr<Window> window = made ? WindowOf(made) : nullptr;
  if (!window) {
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  auto state = std::make_unique<DialogState>();
  state->procedure = procedure;
  state->font = font;
  state->ownsFont = ownsFont;
  *outcome = state->outcome;
  window->extension = std::move(state);

  if (dialog.font) SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND first = nullptr;
  for (const DialogItemTemplate& item : dialog.items) {
    HWND control = MakeControl(made, item, units, instance, font);
    if (!control && !(dialog.style & DS_NOFAILCREATE)) {
      DestroyWindow(made);
      return nullptr;
    }
    if (!first) first = control;
  }
  SendMessageA(made, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter);
  return made;
}

// Enter and Escape in the dialog or its controls: the platform's dialog keys.
bool HandleDialogKey(HWND dialog, const MSG& message) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
    return false;
  std::shared_ptr<Window> target = WindowOf(message.hwnd);
  if (!target || TopLevelOf(target)->handle != dialog) return false;
  int command = message.wParam == VK_RETURN ? IDOK : IDCANCEL;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, command)));
  return true;
}

LRESULT CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = DialogOf(dialog);
  if (state && state->procedure) {
    INT_PTR handled = state->procedure(dialog, message, wParam, lParam);
    if (handled) return handled;
  }
  switch (message) {
    case WM_CLOSE:
      // A close request is the dialog procedure's to answer, as a Cancel.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NCDESTROY:
      if (state && state->ownsFont) DeleteObject(state->font);
      if (state) state->ownsFont = false;
      return 0;
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

}  // namespace

void RegisterDialogClass() {
  RegisterPlatformClass("#32770", DialogProcedure, GetSysColorBrush(COLOR_3DFACE), 0x8002);
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                        LPARAM parameter) {
  const auto data = ResourceBytes(instance, name, RT_DIALOG);
  if (!data) return -1;
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(*data);
  std::shared_ptr<DialogOutcome> outcome;
  HWND made =
      dialog ? MakeDialog(*dialog, instance, owner, procedure, parameter, &outcome) : nullptr;
  if (!made) {
    SetLastError(EINVAL);
    return -1;
  }
  if (!outcome->ended && IsWindow(made)) {
    ShowWindow(made, SW_SHOWNORMAL);
    RunModalLoop(
        made, [&] { return outcome->ended; },
        [made](const MSG& message) { return HandleDialogKey(made, message); });
  }
  if (IsWindow(made)) DestroyWindow(made);
  return outcome->ended ? outcome->result : 0;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* state = DialogOf(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(WindowLock());
    state->outcome->ended = true;
    state->outcome->result = result;
  }
  // From another thread the dialog's loop may be waiting: a harmless message wakes it.
  std::shared_ptr<Window> window = WindowOf(dialog);
  if (window && window->queue != ThisThreadQueue()) PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (const std::shared_ptr<Window>& child : ChildrenOf(dialog))
    if (child->id == id) return child->handle;
  SetLastError(EINVAL);
  return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control && SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE
                                                                                         : FALSE;
}
