#include "tests/support/TmuxSession.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/Process.h"

namespace ozmira::test {
namespace {

// The word quoted for sh, whatever it holds.
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

template <class Done>
bool WaitFor(int milliseconds, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& folder)
    : socket_(folder + "/tmux.socket"), statusFile_(folder + "/exit-status") {
  // The shell stays behind the program only to write down how it ended; its own trap
  // keeps a Ctrl-C, which the whole foreground group gets, from ending it too (the
  // program starts with the default action, as from any shell).
  std::string command = "trap : INT; ";
  for (const std::string& word : argv) command += ShellQuoted(word) + " ";
  command += "; echo $? > " + ShellQuoted(statusFile_);
  std::vector<std::string> arguments = {"new-session", "-d", "-x", "80", "-y", "24"};
  for (const std::string& entry : environment) {
    arguments.push_back("-e");
    arguments.push_back(entry);
  }
  arguments.push_back("sh -c " + ShellQuoted(command + "; sleep 600"));
  Tmux(arguments);
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"/usr/bin/tmux", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, {}).out;
}

void TmuxSession::SendKeys(const std::string& keys) { Tmux({"send-keys", keys}); }

std::string TmuxSession::Screen() { return Tmux({"capture-pane", "-p"}); }

bool TmuxSession::WaitForScreen(const std::string& text, int milliseconds) {
  return WaitFor(milliseconds, [&] { return Screen().find(text) != std::string::npos; });
}

int TmuxSession::WaitExit(int milliseconds) {
  std::string status;
  WaitFor(milliseconds, [&] {
    status = ReadWholeFile(statusFile_);
    return !status.empty() && status.back() == '\n';
  });
  return status.empty() ? -1 : std::stoi(status);
}

}  // namespace ozmira::test
