// Test hooks of the platform stand-in. Only tests include this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace ozmira::testing {

struct MessageBoxShown {
  std::string caption;
  std::string text;
};

// One event handed to SendInput: the fields of its record, the size passed with it,
// whether it went in, and the clock's time of the call.
struct InputEventSent {
  unsigned type;
  unsigned short virtualKey;
  unsigned short scanCode;
  unsigned flags;
  unsigned time;
  std::uintptr_t extraInfo;
  int size;
  bool inserted;
  std::uint64_t atMilliseconds;
};

// Starts keeping a record of what the platform shows the user; clears earlier records.
void StartRecording();
void StopRecording();

// Everything recorded since StartRecording (or the last Take of the same kind).
std::vector<MessageBoxShown> TakeMessageBoxes();
std::vector<std::string> TakeDebugTexts();
std::vector<unsigned> TakeBeeps();
std::vector<InputEventSent> TakeInputEvents();

// SendInput lets the next `accepted` events go their normal way and then refuses every
// later one (last error EACCES), as the system does when it blocks injected input. A
// negative count lifts the refusal; it is off at the start.
void RefuseInputAfter(int accepted);

// Modules. A module of hand-made resources, for tests that need templates or pictures of
// their own: the handle works with FindResourceA, LoadResource, LockResource and
// SizeofResource (and anything built on them, such as DialogBoxParamA) until
// ReleaseTestModule. The bytes are copied, each resource 8-byte aligned. Null when two
// resources share type and id, or a type or id is 0 or above 0xFFFF.
struct TestResource {
  unsigned type;  // RT_* number
  unsigned id;
  std::vector<unsigned char> bytes;
};
HINSTANCE RegisterTestModule(const std::vector<TestResource>& resources);
void ReleaseTestModule(HINSTANCE module);

// References that LoadLibraryA has added to the library's own module and FreeLibrary has
// not yet released.
int LibraryReferences();

// With false, LoadLibraryA finds no file by the library's names, as when the library is
// installed under another file name; true (the default) restores it.
void SetLibraryLoadable(bool loadable);

}  // namespace ozmira::testing
