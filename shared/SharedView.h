// SharedView, the library's one piece of connection state, and the accessors through
// which the system's code reaches fields of the current view.
#pragma once

#include "shared/FieldAccess.h"
#include "shared/SharedData.h"

namespace ozmira {

// Address of the current view, null until the first successful OZ_Initialize and
// after a failed mapping. Only OZ_Initialize writes it.
extern SharedData* SharedView;

inline bool IsUserIndex(int user) { return user >= 0 && user < kUserCount; }

// One load of a device-wide field; 0 while unconnected.
template <class T>
T LoadField(T SharedData::*field) {
  SharedData* view = SharedView;
  return view ? Load(view->*field) : T{};
}

// One load of the entry of `user` in a per-user array; 0 while unconnected or for an
// index outside 0 to 3, so no read ever leaves the array.
template <class T>
T LoadUserField(T (SharedData::*field)[kUserCount], int user) {
  SharedData* view = SharedView;
  return view && IsUserIndex(user) ? Load((view->*field)[user]) : T{};
}

// One store into a device-wide field; nothing while unconnected.
template <class T>
void StoreField(T SharedData::*field, T value) {
  if (SharedData* view = SharedView) Store(view->*field, value);
}

}  // namespace ozmira
