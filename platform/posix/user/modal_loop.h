// The modal loop that dialogs and message boxes run inside their call.
#pragma once

#include <functional>

#include "platform/posix/user/window.h"

namespace ozmira::platform {

// Retrieves and dispatches every message of the calling thread, for all its windows,
// until `ended` says so or `window` is gone. A message that `intercept` takes (returns
// true for) is not dispatched. A quit message ends the loop and is posted again with
// its code, for the loop outside. Returns false when a quit message ended it.
bool RunModalLoop(HWND window, const std::function<bool()>& ended,
                  const std::function<bool(const MSG&)>& intercept);

}  // namespace ozmira::platform
