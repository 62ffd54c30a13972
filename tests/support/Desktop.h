// A real desktop for a test, started privately and stopped whatever the outcome: openbox
// on a private Xvfb with a panel of the test's own that reserves a strut at the top, or
// Weston or Mutter headless, each with its Xwayland. Every process of it runs in a process
// group of its own, in a runtime folder of its own, on a display number its X server picks.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace ozmira::test {

class XvfbServer;

enum class DesktopKind { Openbox, Weston, Mutter };
// "openbox", "weston", "mutter".
const char* DesktopKindName(DesktopKind kind);

class Desktop {
 public:
  // The panel's height and colour on the openbox desktop.
  static constexpr int kPanelHeight = 30;
  static constexpr unsigned long kPanelColour = 0x30A030;

  // Starts the desktop on a screen of `width` x `height` and waits, bounded, until its X
  // display takes clients and its window manager has said so on the root window (and on
  // openbox until the panel's strut is in force). Throws std::runtime_error saying why
  // it could not start, with the end of the compositor's log.
  Desktop(DesktopKind kind, int width, int height);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& name() const { return name_; }
  // DISPLAY, and XAUTHORITY where the X server wants one, for the programs under test.
  std::vector<std::string> Environment() const;
  const std::string& display() const { return display_; }
  // The compositor's own picture of its screen, written as a PNG file: true when the
  // desktop has a screenshot interface and it wrote the file (Weston's).
  bool CompositorScreenshot(const std::string& pngPath) const;

 private:
  // Stops every process it started and removes its folder.
  void Stop();
  void StartOpenbox(int width, int height);
  void StartWeston(int width, int height);
  void StartMutter(int width, int height);
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& log) const;
  [[noreturn]] void Fail(const std::string& why, const std::string& log) const;
  void WaitForWindowManager(const std::string& log);
  void PutUpPanel(int width);

  DesktopKind kind_;
  std::string name_, runtimeDir_, display_, authority_;
  std::unique_ptr<XvfbServer> xvfb_;
  std::vector<pid_t> groups_;  // started first, stopped last
  ::_XDisplay* panel_ = nullptr;
};

}  // namespace ozmira::test
