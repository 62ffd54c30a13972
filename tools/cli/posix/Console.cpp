/*
 * Handles the terminal, the stop signals and the DISPLAY variable on POSIX systems. KeyMode turns
 * off line input and echo while it lives, so that single keys can be polled, and its destructor
 * restores the saved mode. LibraryBoxesHidden treats DISPLAY the same way.
 */
#include "tools/cli/Console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ozmira::cli {

std::string BinaryStandardOutput() {
  if (isatty(STDOUT_FILENO)) return "standard output is a terminal: send it to a file or a pipe";
  // Writing to a closed pipe now fails with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  return "";
}

bool RedrawInPlace() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && term && *term && std::strcmp(term, "dumb") != 0;
}

struct KeyMode::Saved {
  termios mode{};
};

KeyMode::KeyMode() {
  termios before{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &before) != 0) return;
  termios raw = before;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at 0, a read returns at once even without input; the waiting is left to poll in
  // QuitPressed.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) saved_.reset(new Saved{before});
}

KeyMode::~KeyMode() {
  if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

bool KeyMode::QuitPressed(int milliseconds) const {
  if (!saved_) {
    poll(nullptr, 0, milliseconds);
    return false;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, milliseconds) <= 0) return false;
  char key = 0;
  return read(STDIN_FILENO, &key, 1) == 1 && (key == 'q' || key == 'Q');
}

void OnStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No SA_RESTART is set, so a blocking read returns with EINTR after the handler.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

LibraryBoxesHidden::LibraryBoxesHidden() {
  if (const char* display = std::getenv("DISPLAY")) saved_ = display;
  unsetenv("DISPLAY");
}

LibraryBoxesHidden::~LibraryBoxesHidden() {
  if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
}

}  // namespace ozmira::cli
