#include "tools/cli/CalibrationChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "OzmiraDev.h"
#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira::cli {
namespace {

// A writer of the profile file holds its lock only for one rewrite; longer than this,
// and something else holds it: the child is stopped all the same.
constexpr std::chrono::milliseconds kLockWait{2000};

[[noreturn]] void RunInChild(int output) {
  // The tool decides what a Ctrl-C or SIGTERM does; the calibration just runs, and dies
  // with the tool if the tool is killed.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(output, STDERR_FILENO);
  close(output);
  // The calibration writes a debug text as it takes each corner.
  setenv("OZMIRA_DEBUG", "1", 1);
  OZ_Calibration();
  _exit(0);
}

// Holds the lock of the profile file, which every writer of the profile takes for the
// whole of one rewrite, for the life of the object: the profile folder itself, locked
// with flock (when the folder is there at all).
class ProfileWriteLock {
 public:
  ProfileWriteLock() {
    const std::string folder = detail::ProfileFolder();
    if (folder.empty()) return;
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // no writer has ever saved the profile here
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ProfileWriteLock() {
    if (fd_ >= 0) close(fd_);  // lets go of the lock too
  }
  ProfileWriteLock(const ProfileWriteLock&) = delete;
  ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

struct CalibrationChild::Process {
  pid_t pid = -1;
  int output = -1;      // the read end of the child's standard error
  std::string partial;  // a line not yet complete
  bool ended = false;
};

CalibrationChild::CalibrationChild() : process_(std::make_unique<Process>()) {}

CalibrationChild::~CalibrationChild() {
  Stop();
  if (process_->output >= 0) close(process_->output);
}

bool CalibrationChild::Start(std::string& error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start the calibration: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (pid == 0) {
    close(ends[0]);
    RunInChild(ends[1]);
  }
  close(ends[1]);
  process_->pid = pid;
  process_->output = ends[0];
  return true;
}

std::vector<std::string> CalibrationChild::ReadLines(int milliseconds) {
  std::vector<std::string> lines;
  Process& p = *process_;
  if (p.output < 0) {
    poll(nullptr, 0, milliseconds);  // a signal ends the wait early
    return lines;
  }
  pollfd ready{p.output, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0) return lines;
  char bytes[512];
  const ssize_t got = read(p.output, bytes, sizeof bytes);
  if (got <= 0) {
    // The child's end is closed: it has ended.
    close(p.output);
    p.output = -1;
    if (!p.partial.empty()) lines.push_back(p.partial);
    p.partial.clear();
    return lines;
  }
  p.partial.append(bytes, static_cast<std::size_t>(got));
  for (std::size_t end; (end = p.partial.find('\n')) != std::string::npos;) {
    lines.push_back(p.partial.substr(0, end));
    p.partial.erase(0, end + 1);
  }
  return lines;
}

bool CalibrationChild::TellsPhases() { return true; }

bool CalibrationChild::Ended() {
  Process& p = *process_;
  if (!p.ended && p.pid > 0 && waitpid(p.pid, nullptr, WNOHANG) == p.pid) p.ended = true;
  return p.ended;
}

void CalibrationChild::Stop() {
  Process& p = *process_;
  if (p.pid <= 0 || Ended()) return;
  ProfileWriteLock between;
  kill(p.pid, SIGKILL);
  waitpid(p.pid, nullptr, 0);
  p.ended = true;
}

}  // namespace ozmira::cli
