// Test hooks of the platform stand-in. The tests and the fuzz harnesses include this
// header, and so do the stand-in's own files that answer its hooks; the system's code
// and the tools never do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/gdi/surface.h"
#include "platform/win32.h"

namespace ozmira::testing {

struct MessageBoxShown {
  std::string caption;
  std::string text;
};

// One event handed to SendInput: the fields of its record, the size passed with it,
// whether it went in, and the clock's time of the call.
struct InputEventSent {
  unsigned type;
  unsigned short virtualKey;
  unsigned short scanCode;
  unsigned flags;
  unsigned time;
  std::uintptr_t extraInfo;
  int size;
  bool inserted;
  std::uint64_t atMilliseconds;
};

// Starts keeping a record of what the platform shows the user; clears earlier records.
void StartRecording();
void StopRecording();

// Everything recorded since StartRecording (or the last Take of the same kind).
std::vector<MessageBoxShown> TakeMessageBoxes();
std::vector<std::string> TakeDebugTexts();
std::vector<unsigned> TakeBeeps();
std::vector<InputEventSent> TakeInputEvents();

// SendInput lets the next `accepted` events go their normal way and then refuses every
// later one (last error EACCES), as the system does when it blocks injected input. A
// negative count lifts the refusal; it is off at the start.
void RefuseInputAfter(int accepted);

// The profile's writers wait `milliseconds` for its lock instead of the second they
// wait otherwise, before they write without it; negative gives the second back. For
// tests of writers at once, whose waits a loaded machine may stretch past the second.
void SetProfileLockWait(int milliseconds);

// Modules. A module of hand-made resources, for tests that need templates or pictures of
// their own: the handle works with FindResourceA, LoadResource, LockResource and
// SizeofResource (and anything built on them, such as DialogBoxParamA) until
// ReleaseTestModule. The bytes are copied, each resource 8-byte aligned. Null when two
// resources share type and id, or a type or id is 0 or above 0xFFFF.
struct TestResource {
  unsigned type;  // RT_* number
  unsigned id;
  std::vector<unsigned char> bytes;
};
HINSTANCE RegisterTestModule(const std::vector<TestResource>& resources);
void ReleaseTestModule(HINSTANCE module);

// References that LoadLibraryA has added to the library's own module and FreeLibrary has
// not yet released.
int LibraryReferences();

// With false, LoadLibraryA finds no file by the library's names, as when the library is
// installed under another file name; true (the default) restores it.
void SetLibraryLoadable(bool loadable);

// The test clock of the calling thread. UseVirtualClock starts it at 0 (dropping any
// earlier test clock and its events); from then on Sleep, timers and the
// waiting of GetMessageA on this thread use it: Sleep moves it on at once, and a message
// loop with nothing to do jumps to the next timer or scheduled event instead of waiting.
// Switch before the thread sets its timers. UseRealClock goes back to the system clock.
void UseVirtualClock();
void UseRealClock();
std::uint64_t VirtualNow();  // 0 on the system clock

// Runs `event` on this thread when its test clock reaches `milliseconds` (counted from
// UseVirtualClock), whether the thread is sleeping or waiting for messages then, e.g. a
// button press written into the block at 1500. A moment already past runs at the next
// sleep or wait. Switches the thread to the test clock if it is not on it.
void ScheduleAt(std::uint64_t milliseconds, std::function<void()> event);

using Surface = platform::Surface;

// The screen as the windows leave it: the desktop, then every visible top-level window
// (frame, client area and child windows) from the bottom of the z-order to the top. The
// same on a display and headless: it is composed from the windows' own pixels.
Surface ScreenSurface();
// One pixel of it, 0x00RRGGBB; 0 outside the screen.
std::uint32_t ScreenPixel(int x, int y);
// The client area of a window with its child windows on it; empty for no window.
Surface WindowPixels(HWND window);

// From now on `watcher` sees every frame the platform puts on the screen, on a display
// and headless alike: the top-level window, its client pixels as presented and the
// area presented. An empty function stops the watching.
void WatchPresents(std::function<void(HWND, const Surface&, const RECT&)> watcher);

// The visible top-level windows of the process, bottom of the z-order first.
std::vector<HWND> TopLevelWindows();

// A window's rectangle with its own frame, in screen coordinates; all zero for no window.
RECT WindowScreenRect(HWND window);
// The text of a window (a top-level window's title, a control's text); empty for no window.
std::string WindowText(HWND window);
// Puts `procedure` in place of the window's procedure and returns the one before (null for
// no window), so that a test can watch the messages a window of the system gets.
WNDPROC ReplaceWindowProcedure(HWND window, WNDPROC procedure);

// Sets one pixel of what the context draws into, clipped as the context is: for test
// pictures made pixel by pixel.
void DrawPixel(HDC dc, int x, int y, COLORREF colour);

// Releases an icon a test made of its own image (shared and stock icons stay), so that a
// harness making one per input does not keep them all.
void ReleaseIcon(HICON icon);

// The full name of the face that fontconfig chose for the font selected in `dc`, as its
// file names it ("DejaVu Sans Bold"); empty when no font can be made.
std::string SelectedFaceName(HDC dc);

// Message numbers free for a test's own messages.
constexpr UINT kTestMessage = 0x0400;

// Gives `window`'s thread an input message as if the user had made it (WM_KEYDOWN,
// WM_LBUTTONDOWN with client coordinates in lParam, ...): it is queued with the input, in
// the input's place in the order of retrieval.
void DeliverInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ozmira::testing
