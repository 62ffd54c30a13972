// Window classes: the application's, per instance, and the platform's own.
#include <strings.h>

#include <mutex>

#include "platform/posix/kernel/kernel.h"
#include "platform/posix/user/controls.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {
namespace {

// Both fields are used with WindowLock held. Entries are only ever appended here, so lookup order
// within a pass is registration order.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;  // where the platform's atoms for registered names begin
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

// The registrations run on the first lookup instead of at static initialisation, and call_once
// makes competing threads wait until they are complete.
void RegisterPlatformClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterDialogClass();
  });
}

// The caller must hold WindowLock, since a fresh atom advances the shared counter: two calls with
// atom 0 on a new table give 0xC000 and 0xC001. A given atom leaves the counter alone.
std::shared_ptr<WindowClass> MakeClass(const WNDCLASSA& from, ATOM atom, bool platform) {
  auto made = std::make_shared<WindowClass>();
  made->atom = atom ? atom : Classes().nextAtom++;
  made->name = from.lpszClassName;
  made->style = from.style;
  made->procedure = from.lpfnWndProc;
  made->instance = platform ? nullptr : from.hInstance;
  made->icon = from.hIcon;
  made->cursor = from.hCursor;
  made->background = from.hbrBackground;
  made->platform = platform;
  return made;
}

}  // namespace

ATOM RegisterPlatformClass(const char* name, WNDPROC procedure, HBRUSH background, ATOM atom) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  std::lock_guard lock(WindowLock());
  auto made = MakeClass(windowClass, atom, true);
  Classes().classes.push_back(made);
  return made->atom;
}

std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom, HINSTANCE instance) {
  if (!nameOrAtom) return nullptr;
  // This comes before the lock because RegisterPlatformClass takes that lock itself; waiting on
  // the once flag while holding it could deadlock with a thread that is registering.
  RegisterPlatformClasses();
  std::lock_guard lock(WindowLock());
  const auto& classes = Classes().classes;
  // A value that fits in 16 bits is an atom, not an address, and must not reach strcasecmp. Atoms
  // are matched without regard to instance.
  if (IS_INTRESOURCE(nameOrAtom)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    for (const auto& candidate : classes)
      if (candidate->atom == atom) return candidate;
    return nullptr;
  }
  // The first pass sees only the instance's own classes, so an application's "Button" hides a
  // platform class named "BUTTON".
  for (bool platform : {false, true})
    for (const auto& candidate : classes)
      if (candidate->platform == platform && (platform || candidate->instance == instance) &&
          strcasecmp(candidate->name.c_str(), nameOrAtom) == 0)
        return candidate;
  return nullptr;
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  // The order matters: null and atom values are ruled out before the name's first character is
  // read.
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
      IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName) {
    SetLastError(EINVAL);
    return 0;
  }
  std::lock_guard lock(WindowLock());
  auto& classes = Classes().classes;
  for (const auto& existing : classes) {
    // Platform classes and other instances' classes don't count as duplicates, so their names can
    // be reused.
    if (!existing->platform && existing->instance == windowClass->hInstance &&
        strcasecmp(existing->name.c_str(), windowClass->lpszClassName) == 0) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto made = MakeClass(*windowClass, 0, false);
  classes.push_back(made);
  return made->atom;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // The cursor is only ever handed back to the window system (a class's cursor), which
  // shows the display's own arrow for it.
  static int arrow;
  // The static's address serves as a non-null handle that is the same on every call.
  if (!instance && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(&arrow);
  SetLastError(EINVAL);
  return nullptr;
}
