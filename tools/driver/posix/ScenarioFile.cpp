/*
 * Reads a whole scenario into memory, but only from a regular file of at most kMostScenarioBytes.
 * Once the file is open, problems are noted first and refused after close(), so that no refusal
 * leaks the descriptor.
 */
#include "tools/driver/ScenarioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/driver/Scenario.h"

namespace ozmira::driver {

std::string ReadScenarioFile(const std::string& path) {
  // Non-blocking, so that a FIFO cannot hold the driver up before it is refused.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    RefuseScenarioFile(path, std::string("cannot read the scenario: ") + std::strerror(errno));
  struct stat info {};
  std::string text;
  int error = fstat(fd, &info) != 0 ? errno : 0;
  if (!error && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= kMostScenarioBytes) {
    char chunk[4096];
    ssize_t got;
    // Checked before each append, so a file that grows meanwhile ends the loop at most one chunk
    // past the limit.
    while ((got = read(fd, chunk, sizeof chunk)) > 0 && text.size() <= kMostScenarioBytes)
      text.append(chunk, static_cast<std::size_t>(got));
    // Kept now, because close() may overwrite errno.
    if (got < 0) error = errno;
  }
  close(fd);
  if (error)
    RefuseScenarioFile(path, std::string("cannot read the scenario: ") + std::strerror(error));
  if (S_ISDIR(info.st_mode)) RefuseScenarioFile(path, "is a folder, not a scenario file");
  if (!S_ISREG(info.st_mode)) RefuseScenarioFile(path, "is not a regular file");
  // st_size catches a file that was skipped unread, text one that grew after fstat().
  if (text.size() > kMostScenarioBytes ||
      static_cast<std::size_t>(info.st_size) > kMostScenarioBytes)
    RefuseScenarioFile(
        path, "is larger than " + std::to_string(kMostScenarioBytes) + " bytes, no scenario");
  return text;
}

}  // namespace ozmira::driver
