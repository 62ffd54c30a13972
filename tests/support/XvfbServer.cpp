/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor
 * returns only when the number has arrived; otherwise it throws, after ending and reaping any
 * child it started. The destructor terminates the child and waits for it, so no zombie stays
 * behind.
 */
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char** environ;

namespace ozmira::test {
namespace {

constexpr int kStartTimeoutMilliseconds = 10000;

// Xvfb writes the display number it chose, and a line break, once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, kStartTimeoutMilliseconds) > 0) {
    char c = 0;
    // End of file without a line break means Xvfb went away before it was ready.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

}  // namespace

XvfbServer::XvfbServer(const std::string& size) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe for Xvfb");
  // Only the read end is closed on exec; Xvfb must inherit the write end, whose number it gets as
  // an argument.
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  std::string fd = std::to_string(ends[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd,  "-nolisten",
                                   "tcp",  "-screen",    "0", size + "x24"};
  std::vector<char*> args;
  // These pointers lead into the strings of `argv`, which must stay unchanged until the spawn.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the reader could not see end of file.
  close(ends[1]);
  if (rc != 0) {
    close(ends[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start Xvfb (install it with scripts/setup.sh)");
  }
  std::string number = ReadDisplayNumber(ends[0]);
  close(ends[0]);
  if (number.empty()) {
    // A constructor that throws gets no destructor call, so the child is ended and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("Xvfb did not come up");
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace ozmira::test
