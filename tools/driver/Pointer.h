// The system's mouse pointer, as --follow-mouse reads it: on POSIX the X pointer of the
// display named by $DISPLAY (posix/), on Windows the cursor of the session (win32/).
#pragma once

namespace ozmira::driver {

struct PointerState {
  int x = 0, y = 0;  // screen pixels
  bool onScreen = false;
  bool leftButton = false, rightButton = false;
};

class Pointer {
 public:
  // Throws std::runtime_error with a one-line reason when there is no pointer to read.
  Pointer();
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  PointerState Read();

 private:
  void* connection_ = nullptr;  // the platform's connection to the pointer, if it needs one
};

}  // namespace ozmira::driver
