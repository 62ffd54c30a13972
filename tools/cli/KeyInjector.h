// Key presses and releases, each key named by its PC scan code and sent as the
// library's OZ_SendKeyEvent sends it: on POSIX to the X display of DISPLAY through XTest
// (libX11 and libXtst opened as the library opens them, system_libraries.h), mapped to
// the display's key code by the library's own table and refused by its own rule; on
// Windows through SendInput (posix/, win32/). Unlike the library it also sends the
// extended keys (0xe0xx: KEYEVENTF_EXTENDEDKEY on Windows), and it gives a press without
// its release (--down, and a combination held while its last key is struck) and a
// release at any moment (Ctrl-C during --hold).
#pragma once

#include <memory>
#include <string>

namespace ozmira::cli {

class KeyInjector {
 public:
  // Connects to the display; check `problem()` before use.
  KeyInjector();
  ~KeyInjector();
  KeyInjector(const KeyInjector&) = delete;
  KeyInjector& operator=(const KeyInjector&) = delete;

  // Why no key can be sent ("no X display: DISPLAY is unset", ...), "" when keys can.
  const std::string& problem() const { return problem_; }

  // Whether a key has this scan code and the keymap in use has that key (on Windows,
  // which takes every code, any code).
  bool HasKey(unsigned scanCode) const;
  // Presses or releases the key, and waits until the server has the event.
  void Send(unsigned scanCode, bool press);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::string problem_;
};

}  // namespace ozmira::cli
