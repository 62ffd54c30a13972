// The library's side of the request protocol: a request stores its parameters, then
// raises its flag with a release store, so that the driver never sees the flag before
// the parameters. The flag is only ever written with 1 and never read back.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win32.h"
#include "shared/SharedView.h"

namespace ozmira {

// Runs `storeParameters(view)` and raises `flag` on the current view; stores nothing
// while unconnected. Returns the view it used, null while unconnected.
template <class StoreParameters>
SharedData* RaiseRequest(std::uint8_t SharedData::*flag, StoreParameters storeParameters) {
  SharedData* view = CurrentView();
  if (!view) return nullptr;
  storeParameters(*view);
  RaiseFlag(view->*flag);
  return view;
}

inline SharedData* RaiseRequest(std::uint8_t SharedData::*flag) {
  return RaiseRequest(flag, [](SharedData&) {});
}

// The fixed time a request with a reply gives the driver to answer. Nothing polls the
// flag: a late reply is simply not there yet, and the previous one is copied instead.
inline void WaitForReply() { Sleep(200); }

// `value` compared as a signed 32-bit integer and clamped to 0..upper; the result fits
// the byte fields it is stored in whenever upper <= 255.
inline int ClampToRange(int value, int upper) { return std::clamp(value, 0, upper); }

inline std::uint8_t ClampToByte(int value, int upper) {
  return static_cast<std::uint8_t>(ClampToRange(value, upper));
}

}  // namespace ozmira
