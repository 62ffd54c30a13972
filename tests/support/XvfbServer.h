// A private X server for the tests that need a display: Xvfb on a display number it
// picks itself (so parallel tests never collide), reachable only through its local
// socket, stopped again when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace ozmira::test {

class XvfbServer {
 public:
  // Starts Xvfb with one screen of depth 24, `size` pixels ("WIDTHxHEIGHT"), and waits
  // until it accepts clients; throws std::runtime_error when it does not come up within
  // 10 seconds.
  explicit XvfbServer(const std::string& size = "1024x768");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The display name, ":N", for DISPLAY or XOpenDisplay.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace ozmira::test
