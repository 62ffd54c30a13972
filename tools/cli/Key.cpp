// ozmira key: one key stroke injected into the X11 session, by scan code.
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

constexpr int kDefaultHold = 50;
constexpr int kMaxHold = 60000;

const char kUsage[] =
    "usage: ozmira key SCANCODE [--hold MS]\n"
    "Presses the key with this PC scan code (set 1, e.g. 0x1e for A, 0x1c for Enter),\n"
    "holds it and releases it, on the X11 display of DISPLAY. Needs no driver.\n"
    "  --hold MS  time between press and release, 0 to 60000 ms (default 50)\n";

}  // namespace

int RunKey(const Arguments& arguments) {
  std::optional<int> scanCode;
  int hold = kDefaultHold;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--hold" && i + 1 < arguments.size()) {
      std::optional<int> value = ParseInteger(arguments[++i]);
      if (!value || *value < 0 || *value > kMaxHold)
        return ArgumentError("key", "--hold wants 0 to 60000 milliseconds");
      hold = *value;
    } else if (!scanCode && (scanCode = ParseInteger(arg))) {
      if (*scanCode < 0 || *scanCode > 0xFFFF)
        return ArgumentError("key", "a scan code is 0 to 0xffff, not " + arg);
    } else {
      return ArgumentError("key", "unknown argument '" + arg + "'");
    }
  }
  if (!scanCode) return ArgumentError("key", "say which key, by its scan code");
  if (OZ_SendKeyEvent(*scanCode, hold) != 0) {
    std::fprintf(stderr,
                 "ozmira key: the system refused the key stroke (no X display reachable, or no "
                 "key has scan code 0x%x)\n",
                 static_cast<unsigned>(*scanCode));
    return 1;
  }
  std::printf("key 0x%02x pressed for %d ms\n", static_cast<unsigned>(*scanCode), hold);
  return 0;
}

}  // namespace ozmira::cli
