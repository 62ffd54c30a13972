#include "tools/cli/Console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/base/shared_memory_name.h"

namespace ozmira::cli {

bool DriverBlockExists() {
  int fd = shm_open(PosixSharedMemoryName("OZ_SharedData").c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool OutputIsTerminal() { return isatty(STDOUT_FILENO); }

struct KeyMode::Saved {
  termios mode{};
};

KeyMode::KeyMode() {
  termios before{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &before) != 0) return;
  termios raw = before;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) saved_.reset(new Saved{before});
}

KeyMode::~KeyMode() {
  if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

bool KeyMode::QuitPressed(int milliseconds) const {
  if (!saved_) {
    poll(nullptr, 0, milliseconds);
    return false;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, milliseconds) <= 0) return false;
  char key = 0;
  return read(STDIN_FILENO, &key, 1) == 1 && (key == 'q' || key == 'Q');
}

}  // namespace ozmira::cli
