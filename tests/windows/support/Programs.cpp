/*
 * Runs child programs with their output sent to a temporary log file, which the tests read while
 * the child runs or after it ends. ChildProgram owns the process handles and the log: its
 * destructor ends the process, then deletes the file. DriverProgram adds a wait until the driver
 * reports that it is ready, and RunProgram a wait for the exit.
 */
#include "tests/windows/support/Programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/windows/support/Beside.h"

namespace ozmira::test {
namespace {

// The process id keeps test programs running at the same time apart, the counter the children of
// one program.
std::string NewLogPath() {
  static int counter = 0;
  char folder[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + "ozmira-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter) + ".log";
}

// Arguments quoted as the C runtime splits them again (none of ours holds a quote).
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) line += " \"" + argument + "\"";
  return line;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments)
    : logPath_(NewLogPath()) {
  // TRUE makes the log handle inheritable; with the inherit argument of CreateProcessA it reaches
  // the child as its output and error stream.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE log = CreateFileA(logPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = log;
  startup.hStdError = log;
  // A bare name means a program beside the test; one with a backslash is taken as a path.
  const std::string path =
      program.find('\\') == std::string::npos ? BesideThisProgram(program) : program;
  std::string line = CommandLine(path, arguments);
  // Wine's 64-bit side now and then fails a start with an internal error that the next
  // attempt does not meet: a few attempts, then the failure.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    started = CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process_);
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) ADD_FAILURE() << "cannot start " << line << ": error " << GetLastError();
  // The child has its own inherited copy, so this one is no longer needed.
  if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
}

ChildProgram::~ChildProgram() {
  Kill();
  DeleteFileA(logPath_.c_str());
}

std::string ChildProgram::Log() const {
  // The C runtime writes a text stream's line ends as CR LF.
  std::string text = ReadWholeFile(logPath_);
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  return lines;
}

// A program that never started counts as ended, and `code` then stays as it was.
bool ChildProgram::WaitExit(DWORD milliseconds, DWORD* code) {
  if (!process_.hProcess) return true;
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
  if (code) GetExitCodeProcess(process_.hProcess, code);
  return true;
}

void ChildProgram::Kill() {
  if (!process_.hProcess) return;
  if (!WaitExit(0)) {
    TerminateProcess(process_.hProcess, STILL_ACTIVE);
    // Termination is asynchronous: the wait lets the child's log handle close before the
    // destructor deletes the file.
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  // With the handles cleared, a second call returns at once.
  process_ = {};
}

namespace {

std::vector<std::string> WithoutProfile(std::vector<std::string> options) {
  options.push_back("--no-profile");
  return options;
}

}  // namespace

DriverProgram::DriverProgram(const std::vector<std::string>& options, Profile profile,
                             const std::string& program)
    : ChildProgram(program, profile == Profile::Load ? options : WithoutProfile(options)) {
  // Polls the log every 10 ms for about 10 s, and gives up early once the process has ended.
  for (int waited = 0; Log().find(" ready") == std::string::npos; waited += 10) {
    if (waited > 10000 || WaitExit(0)) {
      ADD_FAILURE() << "the driver did not come up: " << Log();
      return;
    }
    Sleep(10);
  }
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     DWORD milliseconds) {
  ChildProgram child(program, arguments);
  RunResult result;
  if (!child.WaitExit(milliseconds, &result.status)) {
    ADD_FAILURE() << program << " did not end within " << milliseconds << " ms";
    result.status = STILL_ACTIVE;
  }
  // The log has to be read here, before the child's destructor deletes it.
  result.output = child.Log();
  return result;
}

// Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace ozmira::test
