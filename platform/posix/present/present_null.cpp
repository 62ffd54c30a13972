// The headless backend: no screen to show windows on. Windows still paint into their
// own pixels, which tests read through platform/testing.h; there is no keyboard to send
// keys to and no bell; message boxes go to standard error.
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/present/present.h"
#include "platform/posix/user/presentation_input.h"

namespace ozmira::platform {
namespace {

constexpr LONG kMaxScreenSide = 16384;

// "WIDTHxHEIGHT" with each side from 1 to kMaxScreenSide, else nothing.
bool ParseScreenSize(const char* text, SIZE* size) {
  if (!text) return false;
  char* end = nullptr;
  long width = std::strtol(text, &end, 10);
  if (end == text || *end != 'x' || !std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  const char* heightText = end + 1;
  if (!std::isdigit(static_cast<unsigned char>(*heightText))) return false;
  long height = std::strtol(heightText, &end, 10);
  if (*end != '\0' || width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide)
    return false;
  *size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
  return true;
}

SIZE HeadlessScreenSize() {
  SIZE size{1024, 768};
  ParseScreenSize(std::getenv("OZMIRA_SCREEN_SIZE"), &size);
  return size;
}

bool AlwaysThere() { return true; }
void Nothing(Window&) {}
void NothingShown(Window&, bool) {}
void NothingPresented(Window&, const Surface&, const RECT&) {}
int NoDescriptor() { return -1; }
bool NoEvents() { return false; }
DWORD NoKeyboard(int, bool) { return ENXIO; }
void NoBell() {}

}  // namespace

const PresentationBackend kHeadlessPresentation = {
    .name = "headless",
    .onScreen = false,
    .connect = AlwaysThere,
    .screenSize = HeadlessScreenSize,
    .createWindow = Nothing,
    .destroyWindow = Nothing,
    .showWindow = NothingShown,
    .updateAttributes = Nothing,
    .placeWindow = Nothing,
    .present = NothingPresented,
    .eventDescriptor = NoDescriptor,
    .dispatchEvents = NoEvents,
    .sendKey = NoKeyboard,
    .ringBell = NoBell,
    .showMessageBox = PrintMessageBox,
};

}  // namespace ozmira::platform
