// Runs the project's programs as real child processes for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ozmira::test {

// A child process started with extra environment entries ("NAME=value"); killed with
// SIGKILL if still running when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stderrPath = "/dev/null");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Sends the signal and waits for the exit; returns the wait status.
  int Stop(int signal);
  // Waits up to `milliseconds` for the exit; true and the status when it exited.
  bool WaitExit(int milliseconds, int* status);

 private:
  pid_t pid_ = -1;
};

struct RunResult {
  int status;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs a program to its end with the extra environment and returns what it printed.
RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment);

// Waits up to `milliseconds` until the shared-memory object exists.
bool WaitForSharedMemory(const std::string& posixName, int milliseconds);

}  // namespace ozmira::test
