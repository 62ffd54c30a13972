#include "tools/cli/Console.h"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>

namespace ozmira::cli {

std::string BinaryStandardOutput() {
  if (_isatty(_fileno(stdout))) return "standard output is a console: send it to a file or a pipe";
  _setmode(_fileno(stdout), _O_BINARY);
  return "";
}

// A console (not a file or a pipe) that interprets the cursor controls, which consoles
// do once asked to.
bool RedrawInPlace() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(output, &mode) &&
         SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

struct KeyMode::Saved {
  HANDLE input;
  DWORD mode;
};

KeyMode::KeyMode() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD before = 0;
  if (!GetConsoleMode(input, &before)) return;
  if (SetConsoleMode(input, before & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)))
    saved_.reset(new Saved{input, before});
}

KeyMode::~KeyMode() {
  if (saved_) SetConsoleMode(saved_->input, saved_->mode);
}

bool KeyMode::QuitPressed(int milliseconds) const {
  if (!saved_) {
    Sleep(static_cast<DWORD>(milliseconds));
    return false;
  }
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (WaitForSingleObject(saved_->input, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0)
      return false;
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputA(saved_->input, &record, 1, &read) || read == 0) return false;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
      const char key = record.Event.KeyEvent.uChar.AsciiChar;
      if (key == 'q' || key == 'Q') return true;
    }
  }
  return false;
}

void OnStopSignals(void (*handler)(int)) {
  for (int signal : {SIGINT, SIGTERM, SIGBREAK}) std::signal(signal, handler);
}

LibraryBoxesHidden::LibraryBoxesHidden() = default;
LibraryBoxesHidden::~LibraryBoxesHidden() = default;

}  // namespace ozmira::cli
