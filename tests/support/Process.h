// Runs the project's programs as real child processes for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ozmira::test {

// A child process started with extra environment entries ("NAME=value"), its output
// going to the files named; killed with SIGKILL if still running when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stderrPath = "/dev/null",
               const std::string& stdoutPath = "/dev/null");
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

// Waits up to `milliseconds` until the process `pid` has the shared-memory object mapped:
// a program that follows the driver is connected.
bool WaitForMapping(pid_t pid, const std::string& posixName, int milliseconds);

// The POSIX name of the block in the namespace `space`, and whether that block exists.
std::string SharedMemoryName(const std::string& space);
bool SharedMemoryExists(const std::string& posixName);

// The one line every ozmira command that needs the driver prints when there is no block
// in the namespace `space`.
std::string NoDriverLine(const std::string& space);

// The whole content of a file, "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Waits up to `milliseconds` until the file holds `text` at or after byte `from`; the
// position just past it, or std::string::npos when it did not come.
std::size_t WaitForText(const std::string& path, const std::string& text, int milliseconds,
                        std::size_t from = 0);

// An environment entry for the tools started by a test: in sanitized builds their text
// drawing goes through fontconfig, whose own leak is let pass.
std::string ToolLeakRules();

}  // namespace ozmira::test
