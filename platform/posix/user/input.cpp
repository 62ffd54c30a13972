/*
 * Injects key strokes into the screen's keyboard one event at a time, rings the bell, and records
 * both for tests. SendInput checks the call as a whole, then InsertKeyEvent validates each event,
 * asks the test hook and hands it to the presentation backend. An attempt is recorded whether or
 * not it went in, and the first refusal ends the batch.
 */
#include "platform/posix/user/input.h"

#include <atomic>
#include <cerrno>

#include "platform/posix/base/clock.h"
#include "platform/posix/base/scan_codes.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"
#include "platform/posix/kernel/record.h"
#include "platform/posix/present/present.h"
#include "platform/testing.h"

namespace {

// Events a test still lets through; negative while nothing is refused.
std::atomic<int> eventsBeforeRefusal{-1};

// Spends one unit of the allowance, or reports that none is left. After RefuseInputAfter(2) two
// events pass and later ones are refused, since the counter stays at 0; a negative counter skips
// the loop and refuses nothing.
bool RefusedByTest() {
  int left = eventsBeforeRefusal.load();
  // A failed exchange reloads `left`, so two threads cannot spend the same unit.
  while (left > 0 && !eventsBeforeRefusal.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

// One event: checked, then handed to the screen's keyboard, which has it when this
// returns. Sets the last error when refused.
bool InsertKeyEvent(const INPUT& input) {
  const DWORD flags = input.ki.dwFlags;
  // With KEYEVENTF_KEYUP masked out, exactly KEYEVENTF_SCANCODE must remain: 0x0008 and 0x000A
  // pass, 0x0009 is refused.
  if (input.type != INPUT_KEYBOARD || (flags & ~DWORD{KEYEVENTF_KEYUP}) != KEYEVENTF_SCANCODE) {
    SetLastError(EINVAL);
    return false;
  }
  int evdev = ozmira::platform::EvdevKeyOfScanCode(input.ki.wScan);
  if (evdev == 0) {
    SetLastError(EINVAL);
    return false;
  }
  // Asked only after validation, so a malformed event does not use up the allowance.
  if (RefusedByTest()) {
    SetLastError(EACCES);
    return false;
  }
  const bool press = (flags & KEYEVENTF_KEYUP) == 0;
  if (DWORD error = ozmira::platform::Presentation().sendKey(evdev, press)) {
    SetLastError(error);
    return false;
  }
  return true;
}

void Record(const INPUT& input, int size, bool inserted) {
  ozmira::platform::RecordInputEvent({input.type, input.ki.wVk, input.ki.wScan, input.ki.dwFlags,
                                      input.ki.time, input.ki.dwExtraInfo, size, inserted,
                                      ozmira::platform::NowMilliseconds()});
}

}  // namespace

UINT SendInput(UINT count, LPINPUT inputs, int size) {
  return ozmira::platform::WithoutExceptions<UINT>(UINT{0}, [&]() -> UINT {
    if (!inputs || count == 0 || size != static_cast<int>(sizeof(INPUT))) {
      SetLastError(EINVAL);
      return 0;
    }
    UINT inserted = 0;
    // `inserted` is both index and result: a refusal at index 2 leaves it at 2, the number of
    // events that went in before.
    for (; inserted < count; ++inserted) {
      bool went = InsertKeyEvent(inputs[inserted]);
      Record(inputs[inserted], size, went);
      if (!went) break;
    }
    return inserted;
  });
}

BOOL MessageBeep(UINT type) {
  return ozmira::platform::WithoutExceptions<BOOL>(BOOL{FALSE}, [&]() -> BOOL {
    ozmira::platform::RecordBeep(type);
    ozmira::platform::Presentation().ringBell();
    return TRUE;
  });
}

namespace ozmira::testing {
void RefuseInputAfter(int accepted) { eventsBeforeRefusal.store(accepted < 0 ? -1 : accepted); }
}  // namespace ozmira::testing
