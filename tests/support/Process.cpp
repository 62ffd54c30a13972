/*
 * Starts programs with posix_spawn, reaps them with waitpid, and polls files and shared memory for
 * signs of their progress. Both ChildProcess and RunProgram start through the same helper, which
 * merges the environment and sends output to files, so what a program printed is read back from
 * disk. The waiting functions poll with short sleeps and report a timeout through their result
 * instead of throwing.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ozmira::test {
namespace {

// The extra entries win: an inherited variable is dropped when one has its name. The "=" is part
// of the comparison, so an extra "DISPLAY=:5" replaces "DISPLAY=:0" but leaves "DISPLAYS=1" alone.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> all(extra);
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const auto& x : extra) overridden |= x.rfind(name + "=", 0) == 0;
    if (!overridden) all.push_back(entry);
  }
  return all;
}

// The pointers refer into `strings`, which must outlive them and stay unchanged; the closing null
// is the end mark posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extra,
            const std::string& out, const std::string& err) {
  std::vector<std::string> env = Environment(extra);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  // posix_spawn does not search PATH, so argv[0] must be a path to the program.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Exit status 3 stays 3; death by SIGKILL (9) becomes 137.
int Decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& stderrPath, const std::string& stdoutPath)
    : pid_(Spawn(argv, environment, stdoutPath, stderrPath)) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop(SIGKILL);
}

bool ChildProcess::WaitExit(int milliseconds, int* status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // WNOHANG keeps the poll from blocking. Once the child is reaped its pid may be reused, so
    // pid_ becomes -1 and neither Stop nor the destructor signals it again.
    if (waitpid(pid_, status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Returns the raw wait status, not the decoded one, and 0 when the child was already reaped. The
// wait has no time limit, so the signal must be one that ends the child.
int ChildProcess::Stop(int signal) {
  int status = 0;
  if (pid_ <= 0) return 0;
  kill(pid_, signal);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
  char outPath[] = "/tmp/ozrun-out-XXXXXX";
  char errPath[] = "/tmp/ozrun-err-XXXXXX";
  // Only the unique name is needed here; Spawn opens the file again by its path.
  close(mkstemp(outPath));
  close(mkstemp(errPath));
  pid_t pid = Spawn(argv, environment, outPath, errPath);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result{Decode(status), ReadWholeFile(outPath), ReadWholeFile(errPath)};
  unlink(outPath);
  unlink(errPath);
  return result;
}

bool WaitForSharedMemory(const std::string& posixName, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 10) {
    if (SharedMemoryExists(posixName)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool WaitForMapping(pid_t pid, const std::string& posixName, int milliseconds) {
  const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
  for (int waited = 0; waited < milliseconds; waited += 10) {
    // The kernel lists a mapped object under /dev/shm, and posixName brings its own leading slash.
    if (ReadWholeFile(maps).find("/dev/shm" + posixName) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string SharedMemoryName(const std::string& space) { return "/" + space + "OZ_SharedData"; }

bool SharedMemoryExists(const std::string& posixName) {
  int fd = shm_open(posixName.c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ToolLeakRules() {
  return "LSAN_OPTIONS=suppressions=" OZMIRA_SOURCE_DIR "/tests/end_to_end/fontconfig.supp";
}

std::size_t WaitForText(const std::string& path, const std::string& text, int milliseconds,
                        std::size_t from) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The file is read at least once, even with a limit of 0. Passing the result as the next `from`
  // finds only later text.
  do {
    const std::string content = ReadWholeFile(path);
    if (std::size_t at = content.find(text, from); at != std::string::npos) return at + text.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::string::npos;
}

std::string NoDriverLine(const std::string& space) {
  return "ozmira: no driver is running (no block " + SharedMemoryName(space) +
         "; start ozmira-driver first)\n";
}

}  // namespace ozmira::test
