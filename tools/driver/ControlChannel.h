// Where the control commands come from: a FIFO the driver makes for the purpose, which
// the user's own test writes lines into (`echo 'press 0 centre' >"$OZMIRA_DRIVER_CONTROL"`).
// It is made new (a file of that name already there is refused, whoever made it),
// owner-only, in a folder of the trust rule of the profile (the user's own or root's,
// which no one else may write), opened without following a link; the driver removes it
// at its end. POSIX only (posix/); on Windows asking for one is refused (win32/).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ozmira::driver {

// A line is a few words; a longer one is refused whole, so that what is kept stays small.
inline constexpr std::size_t kLongestControlLine = 4096;

class ControlChannel {
 public:
  // No channel for an empty `path`. Throws std::runtime_error with a one-line reason.
  explicit ControlChannel(const std::string& path);
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // The whole lines written since the last call, without their line break; a line too
  // long to be a command is left out after a message saying so.
  std::vector<std::string> TakeLines();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::string partial_;  // of a line whose end has not come yet
  bool overlong_ = false;
};

}  // namespace ozmira::driver
