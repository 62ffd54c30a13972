// A program run on a real terminal: a tmux session of the test's own (its own server
// socket, so parallel tests never meet), into which the test types keys as a user
// would (Ctrl-C) and from which it reads the screen and the program's exit status.
#pragma once

#include <string>
#include <vector>

namespace ozmira::test {

class TmuxSession {
 public:
  // Starts `argv` in a new 80x24 session with the extra environment entries
  // ("NAME=value"); `folder` holds the exit status file.
  TmuxSession(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& folder);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types tmux key names into the session ("C-c", "q").
  void SendKeys(const std::string& keys);
  // The screen as it shows now.
  std::string Screen();
  // Waits up to `milliseconds` for the screen to show `text`.
  bool WaitForScreen(const std::string& text, int milliseconds);
  // Waits up to `milliseconds` for the program to end; its exit status (128 + signal
  // when a signal ended it), or -1 when it is still running.
  int WaitExit(int milliseconds);

 private:
  // Runs tmux on the session's server; what it printed.
  std::string Tmux(const std::vector<std::string>& arguments) const;
  std::string socket_, statusFile_;
};

}  // namespace ozmira::test
