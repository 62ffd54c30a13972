#include "tools/driver/Background.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/posix/base/shared_memory_name.h"
#include "tools/driver/posix/DriverLock.h"

namespace ozmira::driver {
namespace {

int readyPipe = -1;  // the detached driver's end of the pipe its caller waits on

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline() {
  return Clock::now() + std::chrono::milliseconds(kBackgroundWaitMilliseconds);
}

int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The byte the driver sends once ready, or -1 when the pipe closed first or the wait ran out.
int WaitForReadyByte(int fd, Clock::time_point deadline, bool& timedOut) {
  timedOut = false;
  for (;;) {
    pollfd watched{fd, POLLIN, 0};
    int ready = poll(&watched, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timedOut = true;
      return -1;
    }
    unsigned char byte = 0;
    ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? byte : -1;
  }
}

// What the caller of --background exits with: the driver's PID printed once it is ready,
// or the status it ended with before.
[[noreturn]] void AwaitDriver(pid_t driver, int fd) {
  bool timedOut = false;
  int byte = WaitForReadyByte(fd, Deadline(), timedOut);
  if (byte == 'R') {
    std::printf("%d\n", static_cast<int>(driver));
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
  }
  if (timedOut) {
    std::fprintf(stderr, "ozmira-driver: no block within %d s; the driver is stopped\n",
                 kBackgroundWaitMilliseconds / 1000);
    kill(driver, SIGTERM);
  }
  int status = 0;
  while (waitpid(driver, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) std::exit(1);
  if (WIFEXITED(status)) std::exit(WEXITSTATUS(status) ? WEXITSTATUS(status) : 1);
  std::fprintf(stderr, "ozmira-driver: the driver ended before its block was ready (signal %d)\n",
               WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::exit(1);
}

// Nothing to read and nowhere to print for a driver that has left its terminal: its
// caller's output may be read to its end ("$(ozmira-driver --background)").
void LeaveTerminal() {
  int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing >= 0) {
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    close(nothing);
  }
  setsid();  // no Ctrl-C, and no hangup when the terminal closes
}

// Whether the shared-memory object open as `fd` is still the one of that name (POSIX
// shared-memory objects live as files in /dev/shm).
bool StillNamed(const std::string& name, int fd) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && stat(("/dev/shm" + name).c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

void DetachIntoBackground() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "ozmira-driver: cannot start in the background: %s\n",
                 std::strerror(errno));
    std::exit(1);
  }
  std::fflush(nullptr);
  pid_t driver = fork();
  if (driver < 0) {
    std::fprintf(stderr, "ozmira-driver: cannot start in the background: %s\n",
                 std::strerror(errno));
    std::exit(1);
  }
  if (driver > 0) {
    close(ends[1]);
    AwaitDriver(driver, ends[0]);
  }
  close(ends[0]);
  readyPipe = ends[1];
  LeaveTerminal();
}

void ReportReady() {
  if (readyPipe < 0) return;
  const unsigned char byte = 'R';
  while (write(readyPipe, &byte, 1) < 0 && errno == EINTR) {
  }
  close(readyPipe);
  readyPipe = -1;
}

int StopRunningDriver() {
  const std::string name = platform::PosixSharedMemoryName(platform::kBlockName);
  int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    std::fprintf(stderr, "ozmira-driver: no driver is running (no block %s)\n", name.c_str());
    return 1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
    std::fprintf(stderr, "ozmira-driver: the block %s is not yours; left alone\n", name.c_str());
    close(fd);
    return 1;
  }
  const pid_t driver = DriverHoldingBlock(fd);
  if (driver <= 0) {
    std::fprintf(stderr, "ozmira-driver: no driver is running (the block %s is stale)\n",
                 name.c_str());
    close(fd);
    return 1;
  }
  if (kill(driver, SIGTERM) != 0) {
    std::fprintf(stderr, "ozmira-driver: cannot stop the driver (PID %d): %s\n",
                 static_cast<int>(driver), std::strerror(errno));
    close(fd);
    return 1;
  }
  // The driver lets go of its lock when it ends, after removing the block.
  const Clock::time_point deadline = Deadline();
  bool ended = false;
  while (!(ended = flock(fd, LOCK_SH | LOCK_NB) == 0) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!ended) {
    close(fd);
    std::fprintf(stderr, "ozmira-driver: the driver (PID %d) did not stop within %d s\n",
                 static_cast<int>(driver), kBackgroundWaitMilliseconds / 1000);
    return 1;
  }
  // A driver that ended in good order removed its block first; one that did not (killed
  // before it could) left it behind, which is removed here, not called stopped.
  const bool left = StillNamed(name, fd);
  close(fd);
  if (left) {
    shm_unlink(name.c_str());
    std::fprintf(stderr,
                 "ozmira-driver: the driver (PID %d) ended without removing its block %s; "
                 "removed it\n",
                 static_cast<int>(driver), name.c_str());
    return 1;
  }
  std::fprintf(stderr, "ozmira-driver: stopped the driver (PID %d)\n", static_cast<int>(driver));
  return 0;
}

}  // namespace ozmira::driver
