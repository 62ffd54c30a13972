// What the tool needs of its console and session beyond standard C: cursor controls,
// single keys without Enter, and keeping the library's boxes off the screen while it
// connects. Each platform has its own file (posix/, win32/).
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ozmira::cli {

// Whether standard output is a terminal that takes the monitor's cursor controls (on
// POSIX one whose TERM is set and not dumb).
bool RedrawInPlace();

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

// Makes standard output take a recording's bytes as they are: "" when it can, or why not
// (a terminal, which would only show noise). On Windows it is switched to binary mode; on
// POSIX a reader that goes away makes writes fail (EPIPE) instead of ending the tool.
std::string BinaryStandardOutput();

// Lets `handler` take the signals that ask a program to stop: Ctrl-C and SIGTERM, and on
// POSIX a hang-up of the terminal, on Windows Ctrl-Break. The handler gets the signal's
// number (128 + it is the exit status of a program that ends so).
void OnStopSignals(void (*handler)(int));

// For as long as the object lives, a failed OZ_Initialize writes its message instead of
// waiting in a modal box until someone clicks it. On POSIX, DISPLAY is set aside (the
// library opens the display only at its first window, so a command that goes on to use
// one still finds it). Windows boxes always show; there the block probe has ruled out
// what would fail.
class LibraryBoxesHidden {
 public:
  LibraryBoxesHidden();
  ~LibraryBoxesHidden();
  LibraryBoxesHidden(const LibraryBoxesHidden&) = delete;
  LibraryBoxesHidden& operator=(const LibraryBoxesHidden&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace ozmira::cli
