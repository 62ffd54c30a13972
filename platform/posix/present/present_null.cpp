// The headless backend: no screen to show windows on. Windows still paint into their
// own pixels, which tests read through platform/testing.h.
#include <cctype>
#include <cstdlib>

#include "platform/posix/present/present.h"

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

void Nothing(Window&) {}
void NothingShown(Window&, bool) {}
void NothingPresented(Window&, const Surface&, const RECT&) {}
int NoDescriptor() { return -1; }
bool NoEvents() { return false; }

}  // namespace

const PresentationBackend kHeadlessPresentation = {
    .name = "headless",
    .onScreen = false,
    .screenSize = HeadlessScreenSize,
    .createWindow = Nothing,
    .destroyWindow = Nothing,
    .showWindow = NothingShown,
    .updateAttributes = Nothing,
    .placeWindow = Nothing,
    .present = NothingPresented,
    .eventDescriptor = NoDescriptor,
    .dispatchEvents = NoEvents,
};

}  // namespace ozmira::platform
