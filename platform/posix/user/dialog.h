// Dialogs from extended templates: DialogBoxParamA, EndDialog, SetDlgItemTextA.
//
// A dialog is a top-level window of the platform's dialog class ("#32770"); its
// controls are child windows of the platform's "Static" and "Button" classes, which
// paint themselves. Sizes and places in the template are dialog units of the dialog's
// font: x pixels = MulDiv(x, baseX, 4) and y pixels = MulDiv(y, baseY, 8), with baseY the
// font's cell height (tmHeight) and baseX the average width of "A".."Z" and "a".."z",
// (width / 26 + 1) / 2 in integers. Where no font can be made (no font libraries), the
// template's font is measured as DejaVu Sans at its size would measure, so the dialog
// keeps its size, places and pictures and only its texts are left out. The template's
// size is the client area; a thin border without a title bar is one pixel around it.
#pragma once

#include "platform/posix/types.h"
#include "platform/posix/user/window.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Dialog styles (the low word of a dialog's style).
#define DS_SYSMODAL 0x0002u  // obsolete: makes the dialog topmost
#define DS_FIXEDSYS 0x0008u
#define DS_NOFAILCREATE 0x0010u
#define DS_SETFONT 0x0040u  // the template names the dialog's font
#define DS_MODALFRAME 0x0080u
#define DS_SETFOREGROUND 0x0200u
#define DS_CENTER 0x0800u  // centred on the screen
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Static control styles (the low word of a "Static" control's style).
#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_ICON 0x00000003u
#define SS_SIMPLE 0x0000000Bu
#define SS_LEFTNOWORDWRAP 0x0000000Cu
#define SS_BITMAP 0x0000000Eu
#define SS_TYPEMASK 0x0000001Fu
#define SS_NOPREFIX 0x00000080u

// Button styles.
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u

// The atom of the platform's dialog class.
#define WC_DIALOG MAKEINTRESOURCEA(0x8002)

// Makes the dialog of template `name` (found with FindResourceA(instance, name,
// RT_DIALOG)), runs it modally on the calling thread and returns the value given to
// EndDialog. The template must be a DLGTEMPLATEEX; its font (DS_SETFONT) becomes
// lfHeight = -MulDiv(points, LOGPIXELSY, 72) with its weight, italic, character set and
// face, else the system font; controls of the "Static" class (ordinal 0x82) show text
// (SS_LEFT, SS_CENTER, SS_RIGHT, word-wrapped; SS_SIMPLE, SS_LEFTNOWORDWRAP on one
// line) or a picture (SS_BITMAP: the title's ordinal names a bitmap resource of
// `instance`; the control takes the picture's size), "Button" (0x80) a push button; a
// named class must be one registered for `instance`. Order: the dialog window, WM_SETFONT
// to it, its controls (each with WM_SETFONT), WM_INITDIALOG (lParam = `parameter`) to
// `procedure`; unless EndDialog was called by then, the dialog is shown (DS_CENTER:
// centred on the screen; else at the template's place on the screen, in dialog units)
// and its own loop retrieves and dispatches every message of the thread (other windows
// keep working) until EndDialog. The default handling never ends a dialog: Enter and
// Escape send WM_COMMAND with IDOK and IDCANCEL, a close request (the window manager's,
// Alt+F4, WM_CLOSE) sends WM_COMMAND with IDCANCEL, and only the dialog procedure decides.
// `owner`, if given, owns the dialog (it goes with the owner) and is not disabled.
// Returns:
//   - the value given to EndDialog;
//   - 0 when a quit message reached the dialog's loop: the dialog is destroyed and the
//     quit message posted again with its code (PostQuitMessage), for the loop outside;
//     also 0 when the dialog window was destroyed without EndDialog;
//   - -1 when there is no such template (the last error is FindResourceA's), or it is
//     malformed, not extended, names a window class or control class that does not exist
//     (EINVAL), or a control cannot be made (without DS_NOFAILCREATE).
// The dialog procedure returns nonzero for a message it handled (for WM_INITDIALOG its
// value is returned as is); for every other message the default handling follows.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                        LPARAM parameter);

// Ends the dialog with `result`: DialogBoxParamA returns it once the message being
// handled is done (from WM_INITDIALOG: before the dialog is shown). Callable from any
// message the dialog procedure gets, timers included, and from other threads, whose call
// wakes the dialog's loop. FALSE (ERROR_INVALID_WINDOW_HANDLE) for a window that is not
// a running dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The control with identifier `id` (a template's -1 included), or null.
HWND GetDlgItem(HWND dialog, int id);

// Sets the control's text (WM_SETTEXT); a static control repaints with it when the
// thread next handles messages. FALSE when there is no such control.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
