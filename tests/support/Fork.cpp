/*
 * Forks a child that runs a callable and hands its result back as an exit status.
 */
#include "tests/support/Fork.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ozmira::test {

pid_t StartChild(const std::function<int()>& body, bool unprivileged) {
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child > 0) return child;
  constexpr uid_t kNobody = 65534;
  // The groups go first, since after setuid the process may no longer change them; a failed step
  // exits with 255 and never runs the body.
  if (unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
    _exit(255);
  // _exit: the child must not run the test framework's exit handlers.
  _exit(body());
}

int WaitChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ozmira::test
