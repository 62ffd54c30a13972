// Key presses and releases on the X display of DISPLAY, through XTest, each key named
// by its PC scan code and mapped to the display's key code exactly as the library's
// OZ_SendKeyEvent maps it. The tool needs a press without its release (--down, and a
// combination held while its last key is struck) and a release at any moment (Ctrl-C
// during --hold), which the library's one stroke does not give. libX11 and libXtst are
// opened as the library opens them (XLibraries.h).
#pragma once

#include <memory>
#include <string>

namespace ozmira::cli {

class XKeyboard {
 public:
  // Connects to the display; check `problem()` before use.
  XKeyboard();
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // Why no key can be sent ("no X display: DISPLAY is unset", ...), "" when keys can.
  const std::string& problem() const { return problem_; }

  // Whether a key has this scan code and the display's keymap has that key.
  bool HasKey(unsigned scanCode) const;
  // Presses or releases the key, and waits until the server has the event.
  void Send(unsigned scanCode, bool press);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::string problem_;
};

}  // namespace ozmira::cli
