// The window system's own state: classes, the live windows and their order on the
// screen. Shared by the queue, the window calls, painting and dialogs; what of it the
// presentation backends reach is in presentation_input.h.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/types.h"
#include "platform/posix/user/presentation_input.h"
#include "platform/posix/user/window.h"

namespace ozmira::platform {

// The frame that the styles give a top-level window. A title bar (WS_CAPTION) comes with
// the platform's fixed dialog frame: 3 pixels at the sides and the bottom, 3 + 19 at the
// top; a thin border without a title bar (WS_BORDER, WS_DLGFRAME, WS_THICKFRAME or
// WS_EX_DLGMODALFRAME) is 1 pixel all round; child windows and bare pop-ups have none.
Frame FrameOf(DWORD style, DWORD exStyle);

// The size of a window of these styles whose client area is `client`.
SIZE WindowSizeFor(SIZE client, DWORD style, DWORD exStyle);

// WindowOf, setting ERROR_INVALID_WINDOW_HANDLE as the last error when there is none.
std::shared_ptr<Window> LiveWindow(HWND handle);
// Every live window, in the order of creation (a parent before its children).
std::vector<std::shared_ptr<Window>> AllWindows();
std::vector<std::shared_ptr<Window>> ChildrenOf(HWND parent);
std::vector<std::shared_ptr<Window>> OwnedBy(HWND owner);
// Gives the window a handle never used before and makes it live.
HWND AddWindow(const std::shared_ptr<Window>& window);
void RemoveWindow(HWND handle);

// The window itself when top-level, else its top-level ancestor.
std::shared_ptr<Window> TopLevelOf(const std::shared_ptr<Window>& window);
// Visible itself and every ancestor.
bool IsShown(const Window& window);
// Where the window's client area starts on the screen.
POINT ClientOriginOnScreen(const Window& window);

// Puts a top-level window at the top of its band.
void Raise(HWND handle);

// Calls the window's procedure (without the lock held) and returns its result.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                      LPARAM lParam);

// The class of that name (without regard to case) or atom: the instance's own first,
// then the platform's. Null when there is none.
std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom, HINSTANCE instance);
// Registers one of the platform's own classes, with the standard arrow as its cursor;
// `atom` 0 gives it a fresh one.
ATOM RegisterPlatformClass(const char* name, WNDPROC procedure, HBRUSH background, ATOM atom = 0);

}  // namespace ozmira::platform
