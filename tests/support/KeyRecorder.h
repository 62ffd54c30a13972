// An X client of the test's own with a mapped, focused window that records the key
// events it receives and the keyboard's bell notifications: what a user's application
// would see of injected key strokes. Xlib stays out of this header: its macros would
// clash with GoogleTest's and the platform's names.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace ozmira::test {

struct KeySeen {
  bool press;
  unsigned keycode;
  unsigned long time;  // the server's time of the event, in milliseconds
};

struct Heard {
  std::vector<KeySeen> keys;
  int bells = 0;
};

class KeyRecorder {
 public:
  explicit KeyRecorder(const std::string& display);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool connected() const { return display_ != nullptr; }

  // Everything that arrives until `milliseconds` pass in quiet.
  Heard Collect(int milliseconds = 150);
  // Whether the server holds the key down now (XQueryKeymap).
  bool IsDown(unsigned keycode);
  // Lets go of a key that a refused release left down.
  void Release(unsigned keycode);

 private:
  ::_XDisplay* display_;
  unsigned long window_ = 0;
  int xkbEventBase_ = 0;
};

}  // namespace ozmira::test
