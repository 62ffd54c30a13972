// SharedView, the library's one piece of connection state, and the accessors through
// which the system's code reaches fields of the current view.
#pragma once

#include <atomic>

#include "shared/FieldAccess.h"
#include "shared/SharedData.h"

namespace ozmira {

// Address of the current view, null until the first successful OZ_Initialize and
// after a failed mapping. Only OZ_Initialize writes it. One atomic pointer, because a
// host may reconnect on one thread while others read: every reader loads it once, whole
// (on the usual processors the same single load a plain pointer costs).
//
// Declared hidden, not only defined so: a declaration of default visibility makes every
// reading fetch the variable's address from the global offset table before it can load
// the view, one dependent load more on the hottest path of the library.
#if defined(__ELF__)
extern __attribute__((visibility("hidden"))) std::atomic<SharedData*> SharedView;
#else
extern std::atomic<SharedData*> SharedView;
#endif

// The current view, loaded once; the caller keeps it for the rest of its access.
inline SharedData* CurrentView() { return SharedView.load(std::memory_order_acquire); }

inline bool IsUserIndex(int user) { return user >= 0 && user < kUserCount; }

// The readings below mark the connected, in-range case as the likely one, so that it
// runs straight through and only the 0 of a missing view or handset is a jump away.

// One load of a device-wide field; 0 while unconnected.
template <class T>
T LoadField(T SharedData::*field) {
  SharedData* view = CurrentView();
  if (view) [[likely]]
    return Load(view->*field);
  return T{};
}

// One load of the entry of `user` in a per-user array; 0 while unconnected or for an
// index outside 0 to 3, so no read ever leaves the array.
template <class T>
T LoadUserField(T (SharedData::*field)[kUserCount], int user) {
  SharedData* view = CurrentView();
  if (view && IsUserIndex(user)) [[likely]]
    return Load((view->*field)[user]);
  return T{};
}

// One store into a device-wide field; nothing while unconnected.
template <class T>
void StoreField(T SharedData::*field, T value) {
  if (SharedData* view = CurrentView()) Store(view->*field, value);
}

}  // namespace ozmira
