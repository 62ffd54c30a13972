/*
 * Runs a nested message loop that tests its end condition before each retrieval, so a handler can
 * end it by setting a flag.
 */
#include "platform/posix/user/modal_loop.h"

namespace ozmira::platform {

bool RunModalLoop(HWND window, const std::function<bool()>& ended,
                  const std::function<bool(const MSG&)>& intercept) {
  MSG message;
  while (!ended() && IsWindow(window)) {
    if (GetMessageA(&message, nullptr, 0, 0) == 0) {
      // Retrieving the quit message cleared it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (intercept && intercept(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

}  // namespace ozmira::platform
