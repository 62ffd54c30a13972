// What the tool needs of its console beyond standard C: whether the driver's block
// exists, whether the output is a terminal, and single keys without Enter. Each
// platform has its own file (posix/, win32/).
#pragma once

#include <memory>

namespace ozmira::cli {

// Whether a driver's block exists, looked up without connecting to it.
bool DriverBlockExists();

// Whether standard output is a terminal that takes the monitor's cursor controls.
bool OutputIsTerminal();

// Puts the console into single-key mode for the life of the object, so that 'q' works
// without Enter; restores it however the monitor ends.
class KeyMode {
 public:
  KeyMode();
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  // Waits up to `milliseconds` for a key; true when it was 'q' or 'Q'.
  bool QuitPressed(int milliseconds) const;

 private:
  struct Saved;  // the console's mode of before, when it was changed
  std::unique_ptr<Saved> saved_;
};

}  // namespace ozmira::cli
