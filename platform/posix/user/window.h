// The thread's message queue and timers, window classes, windows and painting.
//
// Every thread has its own queue, made when it first needs one; a window belongs to the
// thread that created it, and its messages, paints and timers are retrieved there. On a
// display every top-level window is an X window painted from the window's own pixels;
// headless the same windows exist and paint into memory only (platform/testing.h reads
// them). A top-level window's client area lies inside its frame, as on the platform: a
// window with a title bar (WS_CAPTION) keeps 3 pixels at the sides and the bottom and 22
// at the top for it (the platform's fixed frame and caption height), which the window
// manager decorates on a display; a thin border without a title bar (WS_BORDER,
// WS_DLGFRAME or WS_THICKFRAME without WS_CAPTION) is the window's own, one pixel wide
// around the client area. The frame follows a style change only when the window is told
// of it (SetWindowPos with SWP_FRAMECHANGED). A child window always shows above its
// parent's pixels (as if the parent had WS_CLIPCHILDREN).
#pragma once

#include <cerrno>

#include "platform/posix/types.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef WORD ATOM;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SETFONT 0x0030
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202

#define SC_CLOSE 0xF060
#define BN_CLICKED 0

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F4 0x73

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000004u
#define WS_EX_TOPMOST 0x00000008u

#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SW_SHOWDEFAULT 10

// Window values for GetWindowLongA / SetWindowLongA.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

// SetWindowPos flags.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020

// PeekMessageA options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Timer periods are clamped to this range.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12

// The standard cursor (icons, IDI_APPLICATION and LoadIconA, are the graphics engine's).
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Last-error codes of this service (errno values, standing for the platform's codes).
#define ERROR_INVALID_WINDOW_HANDLE EBADF   // not a window, or one that is gone
#define ERROR_CLASS_ALREADY_EXISTS EEXIST   // RegisterClassA of a name the instance has
#define ERROR_CANNOT_FIND_WND_CLASS ENOENT  // CreateWindowExA of a class nobody registered
#define ERROR_ACCESS_DENIED EACCES          // DestroyWindow from another thread

// ---- The message queue -----------------------------------------------------------------

// Waits for the next message of the calling thread and stores it. Retrieval order: posted
// messages first; then input (keys, buttons, window-manager close
// requests); then the quit message, once no posted message waits; then WM_PAINT for a
// window with a non-empty update region (the earliest created first; it stays until the
// region is validated); timer messages last, one per due timer however many periods it
// missed. `window` null takes messages of every window of the thread and thread messages,
// (HWND)-1 only thread messages, another window only that window's (a window that is not
// the thread's fails); `first`..`last` limits the message numbers (0, 0 takes all). The
// quit message ignores both filters. Waits without spinning: on the display's connection,
// the queue's wake-up and the next timer; on the test clock it jumps to the next timer or
// scheduled event instead. Returns 0 for WM_QUIT (its wParam is PostQuitMessage's code),
// -1 for a bad filter window, else nonzero.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last);

// As GetMessageA without waiting: returns FALSE at once when nothing waits. PM_REMOVE
// takes the message (WM_PAINT still stays until validated); PM_NOREMOVE leaves it, and
// leaves a quit request in place.
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);

// Posts WM_CHAR for a WM_KEYDOWN of a key that types a character (letters as lower case,
// digits, space, Enter, Escape, Tab, Backspace) ahead of the other posted messages.
// Returns TRUE when it posted, FALSE otherwise.
BOOL TranslateMessage(const MSG* message);

// Calls the window procedure of the message's window and returns its result; WM_TIMER
// with a timer procedure in lParam calls that procedure instead. Thread messages and
// messages of windows that are gone go nowhere (result 0).
LRESULT DispatchMessageA(const MSG* message);

// Asks the calling thread's loop to end: WM_QUIT with wParam = code is retrieved once no
// posted message waits. Several calls before that give one quit message with the latest
// code.
void PostQuitMessage(int code);

// Queues the message for the window's thread and returns at once; window null posts a
// thread message to the calling thread. FALSE (ERROR_INVALID_WINDOW_HANDLE) for a window
// that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure and returns its result: at once on the window's own thread;
// from another thread the message waits first in line in the window thread's queue, and
// the caller waits (handling messages sent to itself meanwhile) until it was handled. 0
// with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Timers ----------------------------------------------------------------------------

// Sets timer `id` of `window` (a window of the calling thread) to come due every
// `elapse` milliseconds, clamped to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM, counted from
// now; an existing timer of the same window and id is replaced and starts its count
// again. Window null: a thread timer, `id` names one to replace, else a new identifier
// is chosen. Due ticks come as WM_TIMER (wParam = id, lParam = proc); ticks missed while
// the thread was busy come as one message, and the next one keeps the period's rhythm.
// Returns the timer's identifier (never 0), or 0 (ERROR_INVALID_WINDOW_HANDLE) for a
// window that does not exist.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);

// ---- Classes and windows ---------------------------------------------------------------

// Registers an application class, named without regard to case, for its instance.
// Returns the class atom, or 0 when the instance already has a class of that name
// (ERROR_CLASS_ALREADY_EXISTS: the first registration stays as it was) or the name or
// procedure is missing (EINVAL). The class's menu name and extra bytes are not used.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// Creates a window of the class (found by name or atom for `instance`, else among the
// platform's classes "Static", "Button" and the dialog class). A WS_CHILD window needs
// `parent` and is placed in its client coordinates; any other window is top-level, placed
// on the screen, with `parent` as its owner (destroyed with it). CW_USEDEFAULT places it
// at 0,0 and gives it half the screen. The window procedure gets WM_NCCREATE and then
// WM_CREATE (lParam = CREATESTRUCTA*) inside this call; FALSE from the first or -1 from
// the second destroys the window and fails the call. WS_VISIBLE shows the window after
// WM_CREATE. Null on failure, with the last error set.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter);

// SW_HIDE hides the window; every other command shows it and, for a top-level window,
// raises it to the top of its z-order band (topmost windows above the rest). A window
// becoming visible gets its whole client area, and its children's, to repaint with
// erase. Returns TRUE when the window was visible before.
BOOL ShowWindow(HWND window, int command);

// Sends WM_PAINT at once when the window's update region is not empty. TRUE for a window.
BOOL UpdateWindow(HWND window);

// Only from the window's own thread (else ERROR_ACCESS_DENIED). Destroys its owned
// windows, then sends WM_DESTROY to the window, destroys its children (each gets
// WM_DESTROY, its own children go, then WM_NCDESTROY), sends WM_NCDESTROY, and removes
// its timers and its pixels, all inside this call. Messages already queued for it stay
// queued and go nowhere when dispatched. FALSE for a window that does not exist or is
// already being destroyed.
BOOL DestroyWindow(HWND window);

// The platform's default handling: WM_NCCREATE succeeds; WM_CLOSE destroys the window;
// WM_SYSCOMMAND with SC_CLOSE (the window manager's close, Alt+F4) sends WM_CLOSE;
// WM_ERASEBKGND fills the area to paint with the class brush (1) or, without one, leaves
// it (0); WM_PAINT validates the update region; WM_SETTEXT keeps the window's
// text. Never posts a quit message. Anything else: 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// TRUE while the window exists (until DestroyWindow has finished with it).
BOOL IsWindow(HWND window);

// GWL_STYLE, GWL_EXSTYLE, GWL_HINSTANCE, GWL_ID, GWL_USERDATA, GWL_WNDPROC. Set returns
// the value before. A new style changes the frame (its size, the client area's place and
// size, the window manager's decoration) only at SetWindowPos with SWP_FRAMECHANGED;
// WS_EX_TOPMOST and the title take effect at once. The 32-bit forms cannot carry an
// address of a 64-bit process: GetWindowLongA returns 0 with the last error EOVERFLOW
// for an instance or procedure that does not fit, never a cut-down value. 0 with
// ERROR_INVALID_WINDOW_HANDLE (or EINVAL for another index).
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);

// Tells a top-level window that its frame styles changed: with SWP_FRAMECHANGED the
// frame is worked out afresh from the styles, the window keeps its place and outer size,
// and the client area takes what the new frame leaves. What the client area showed, and
// what of it waited to be painted, stay at their places on the screen; the part that the
// old frame covered is erased at once (WM_ERASEBKGND, inside this call) and waits for no
// paint, so a paint that follows draws only where the old client area waited. Moving, sizing and
// restacking are not provided: the call must carry SWP_NOMOVE, SWP_NOSIZE and SWP_NOZORDER (else
// FALSE, EINVAL), and `insertAfter`, x, y, width and height are not read. No other message is sent.
// TRUE, or FALSE (ERROR_INVALID_WINDOW_HANDLE) for a window that does not exist.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The client area: left and top 0, right and bottom its width and height.
BOOL GetClientRect(HWND window, LPRECT rect);

// ---- Painting --------------------------------------------------------------------------

// Adds `rect` (client coordinates; null: the whole client area) to the window's update
// region, which collects until painted. `erase` makes the next BeginPaint erase the whole
// update region first. A window that is not visible takes no update. Window null: every
// visible window of the process is invalidated whole, and with `erase` the backgrounds of
// the calling thread's windows are erased (WM_ERASEBKGND) and shown before this returns;
// other threads' windows erase at their next paint. TRUE, or FALSE for a bad window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// The same with a region (client coordinates; null: the whole client area). The caller
// keeps its region.
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);

// Starts a paint: a device context drawing into the window, clipped to the update
// region, whose box becomes rcPaint; when an erase was asked for, WM_ERASEBKGND is sent
// with it first and fErase says whether the area is still unerased. The update region is
// validated. Null for a bad window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
// Ends the paint, releases its context and shows what was painted.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A context drawing into the whole client area of the window; window null: into the
// screen's picture of the desktop, which lies under every window (it never reaches the
// X root window). ReleaseDC releases it and shows what was drawn; returns 1, or 0 for a
// context that is not the window's.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Resources and metrics -------------------------------------------------------------

// The standard arrow for a null instance and IDC_ARROW; null (EINVAL) for anything else:
// applications have no cursor resources here.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// SM_CXSCREEN / SM_CYSCREEN: the screen in pixels, from the X screen on a display, else
// from $OZMIRA_SCREEN_SIZE ("WIDTHxHEIGHT", each 1 to 16384; 1024x768 when unset or not
// of that form). SM_CXICON / SM_CYICON: 32. Any other index: 0.
int GetSystemMetrics(int index);
