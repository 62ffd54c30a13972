// Reads the message box that the library shows, from the real dialog through Win32, and
// then closes it as a user would, on a thread of its own while the library's call waits
// in the box.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace ozmira::test {

class BoxWatcher {
 public:
  // Starts watching for a message box of this process (within 20 s).
  BoxWatcher();
  ~BoxWatcher();
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  // Waits for the watch to end; then the findings below hold.
  void Finish();
  bool seen() const { return seen_; }
  const std::string& caption() const { return caption_; }
  const std::string& text() const { return text_; }
  // GetTickCount64 just before its OK button was pressed.
  ULONGLONG okPressedAt() const { return okPressedAt_; }

 private:
  static DWORD WINAPI Run(void* self);
  HANDLE thread_ = nullptr;
  bool seen_ = false;
  std::string caption_, text_;
  ULONGLONG okPressedAt_ = 0;
};

}  // namespace ozmira::test
