// OZMIRA_HEADLESS=1 makes the library headless whatever DISPLAY says (any other value
// changes nothing). Kept header-only so that the stand-in, which obeys it, and the
// tools, which honour it and report it, read it alike.
#pragma once

#include <cstdlib>
#include <cstring>

namespace ozmira::platform {

inline bool HeadlessAsked() {
  const char* headless = std::getenv("OZMIRA_HEADLESS");
  return headless && std::strcmp(headless, "1") == 0;
}

}  // namespace ozmira::platform
