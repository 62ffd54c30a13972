/*
 * Spawns a program with its standard output on a pipe, reads one line, then reaps the child before
 * judging line and exit status together.
 */
#include "bench/support/Probe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace ozbench {

std::string RunProbe(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into `words`, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this write end stayed open, fgets would wait forever on a child that prints nothing.
  close(pipeEnds[1]);
  if (failed) {
    close(pipeEnds[0]);
    throw std::runtime_error("cannot start " + program);
  }
  char line[256] = {};
  FILE* output = fdopen(pipeEnds[0], "r");
  const bool read = output && std::fgets(line, sizeof line, output);
  // Closing before the wait keeps a child with more output from blocking on a full pipe.
  if (output) std::fclose(output);
  int status = 0;
  waitpid(child, &status, 0);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " failed");
  // At most 255 characters, the newline included if it was read.
  return line;
}

}  // namespace ozbench
