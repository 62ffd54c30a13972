// What the X11 backend tells the window manager of a top-level window, and asks of it:
// where the window goes, its title, its decoration, its states (above the others, full
// screen), the window it belongs to, and the keyboard focus. Without a window manager
// the properties are there unread and the X window stays where it was put.
#pragma once

#include "platform/posix/present/x11_connection.h"

namespace ozmira::platform {

// Where the X window goes and how wide its border is: a thin border is the X window's
// own; a title bar's frame is left to the window manager, so the X window is the client
// area at its place on the screen.
POINT XOrigin(const Window& window);
unsigned XBorder(const Window& window);

// Whether the window is full screen as a desktop understands it: no title bar, and its
// rectangle covers the whole screen.
bool CoversScreen(const Window& window);

// Placed and sized as the window is, never moved or resized by the window manager.
void SetSizeHints(const X11Window& record, const Window& window);

// The title (WM_NAME in Latin-1, _NET_WM_NAME in UTF-8), the decoration and the states:
// above the others for a topmost window, full screen for one that covers the screen.
// Before mapping the states are the window's property; once mapped, each change is a
// request to the window manager, and only a change is sent.
void TellWindowManager(const Window& window, X11Window& record);

// Before the first mapping: the window it belongs to (WM_TRANSIENT_FOR), so the window
// manager keeps it above that one, full screen or not: its owner, or without one the
// front shown window of its thread. A full-screen window belongs to none. The input
// hint says it takes the keyboard focus.
void SetBelonging(const Window& window, X11Window& record);

// Waits (up to two seconds) until a window asked to be shown is on the screen, its
// MapNotify come; the event stays for the message loop. Changes made to a window while
// a window manager still takes it on may be lost (Weston's loses a full screen asked for
// then), so a change of frame waits for this first.
void AwaitShown(X11Window& record);

// When the window is on the screen (its MapNotify): it takes the keyboard focus and asks
// the window manager to make it the active window.
void WindowShown(const X11Window& record);

}  // namespace ozmira::platform
