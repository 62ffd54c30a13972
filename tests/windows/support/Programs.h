// The project's Windows programs (ozmira-driver.exe, ozmira.exe) run as real child
// processes beside the test program, with their output in files of the temporary folder.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace ozmira::test {

// A program started with arguments; ended (TerminateProcess) if still running when the
// object goes. Standard output and standard error go to one log file. `program` is a name
// beside the test program, or a full path (one with a backslash).
class ChildProgram {
 public:
  ChildProgram(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // What it has written so far, with LF line ends.
  std::string Log() const;
  // Waits up to `milliseconds` for the exit; true and the exit code when it exited.
  bool WaitExit(DWORD milliseconds, DWORD* code = nullptr);
  void Kill();

 private:
  std::string logPath_;
  PROCESS_INFORMATION process_{};
};

// ozmira-driver.exe with these options, once its block is ready (within 10 s; a failure
// of the test otherwise). It starts from the default settings (--no-profile), whatever
// an earlier test saved in the prefix, unless asked to load the profile.
// `program` is another ozmira-driver.exe when given (the other width's).
class DriverProgram : public ChildProgram {
 public:
  enum class Profile { Ignore, Load };
  explicit DriverProgram(const std::vector<std::string>& options, Profile profile = Profile::Ignore,
                         const std::string& program = "ozmira-driver.exe");
};

struct RunResult {
  DWORD status = 0;    // the exit code, or STILL_ACTIVE when it had to be ended
  std::string output;  // standard output and standard error, as written, LF line ends
};

// Runs a program (as ChildProgram names it) to its end (ended after `milliseconds`).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     DWORD milliseconds = 60000);

// The whole content of a file, "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace ozmira::test
