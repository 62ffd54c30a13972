// Forked children for tests that need a second real process of the test itself (two
// writers at once) or a user without root's rights (a folder that may not be written).
#pragma once

#include <sys/types.h>

#include <functional>

namespace ozmira::test {

// Forks; the child runs `body` and exits with its result (0 to 255). With
// `unprivileged`, a child of root first becomes the user and group 65534 (nobody), so
// that file permissions apply to it; a child of any other user keeps its rights.
pid_t StartChild(const std::function<int()>& body, bool unprivileged = false);

// Waits for the child; its exit status, or -1 when it did not exit normally.
int WaitChild(pid_t child);

inline int RunInChild(const std::function<int()>& body, bool unprivileged = false) {
  return WaitChild(StartChild(body, unprivileged));
}

}  // namespace ozmira::test
