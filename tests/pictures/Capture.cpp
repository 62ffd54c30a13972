/*
 * Drives real programs and decides by what their logs and the screen show, with time limits only
 * as bounds. CaptureHost waits for the driver's log, then takes the calibration's pictures while
 * that program runs, and the box's picture once the driver has been stopped. WaitForPicture polls
 * screenshots for Take, which files each one under its picture's name. A wait that runs out
 * becomes a line in Captured::problems; only a driver that does not start ends the run early.
 */
#include "tests/pictures/Capture.h"

#include <signal.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/pictures/Pictures.h"
#include "tests/support/Process.h"
#include "tests/support/XClient.h"

namespace ozmira::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kPoll{100};
// What is drawn after a picture's first sign (the text, a dialog's controls) comes
// within this.
constexpr milliseconds kSettle{400};
constexpr milliseconds kDriverStart{30000};
// The scenario lights both balls by 7 s and opens the dialog by about 11.5 s.
constexpr milliseconds kPictureWait{20000};
constexpr int kProgramEnd = 30000;

// Reads the whole file again at each poll, so a word written in two pieces is still found. Text
// that stood in the file before the call counts too.
bool WaitForText(const std::string& path, const std::string& text, milliseconds limit) {
  for (auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (ReadWholeFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

// The screen once it shows the picture complete, or nothing within the wait.
std::optional<Picture> WaitForPicture(XClient& x, PictureKind kind) {
  for (auto deadline = Clock::now() + kPictureWait; Clock::now() < deadline;) {
    if (ShowsPicture(kind, x.Screenshot())) {
      std::this_thread::sleep_for(kSettle);
      // The first sign may show a half-drawn picture, so a second shot is taken after kSettle. It
      // must pass the same test: if the phase has changed meanwhile, the shot is dropped and the
      // wait goes on.
      Picture shot = x.Screenshot();
      if (ShowsPicture(kind, shot)) return shot;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

void Take(XClient& x, const PictureName& picture, const Host& host, Captured& captured) {
  if (std::optional<Picture> shot = WaitForPicture(x, picture.kind))
    captured.pictures[picture.name] = std::move(*shot);
  else
    captured.problems.push_back(host.name + ": the " + picture.name + " picture never showed");
}

// Only a program that outlasts the limit is a problem; its exit status is not judged.
void WaitForEnd(ChildProcess& program, const std::string& what, const Host& host,
                Captured& captured) {
  int status = 0;
  if (!program.WaitExit(kProgramEnd, &status))
    captured.problems.push_back(host.name + ": " + what + " did not end");
}

}  // namespace

Captured CaptureHost(const Host& host, const std::string& display, const std::string& folder) {
  Captured captured;
  XClient x(display);
  std::vector<std::string> environment = host.environment;
  environment.push_back("DISPLAY=" + display);
  const std::string log = folder + "/" + host.name;
  {
    ChildProcess driver(host.driver, environment, log + "-driver.log");
    if (!WaitForText(log + "-driver.log", "ready", kDriverStart)) {
      captured.problems.push_back(
          host.name + ": the driver did not start: " + ReadWholeFile(log + "-driver.log"));
      return captured;
    }
    ChildProcess calibration(host.calibrate, environment, log + "-calibrate.log");
    // kPictures lists the phases in the order in which the calibration goes through them, so each
    // wait begins where the last one ended.
    for (const PictureName& picture : kPictures)
      if (picture.kind != PictureKind::MessageBox) Take(x, picture, host, captured);
    WaitForEnd(calibration, "the calibration", host, captured);
    driver.Stop(SIGTERM);
  }
  ChildProcess connect(host.connect, environment, log + "-connect.log");
  for (const PictureName& picture : kPictures)
    if (picture.kind == PictureKind::MessageBox) Take(x, picture, host, captured);
  // This shot only gives the screen's size: Return goes to the middle, (512, 384) on 1024x768,
  // where ShowsPicture looks for the box. It is sent even if the picture was missed, so that the
  // program can still end.
  const Picture screen = x.Screenshot();
  x.Type(screen.width / 2, screen.height / 2, "Return");
  WaitForEnd(connect, "the connection's box", host, captured);
  return captured;
}

}  // namespace ozmira::test
