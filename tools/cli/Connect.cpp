#include <cstdio>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"

namespace ozmira::cli {
namespace {
SharedData* connectedBlock = nullptr;
}

bool ConnectToDriver() {
  // Look first, so that a missing driver is one line here rather than the library's
  // message box.
  if (!DriverBlockExists()) {
    std::fputs("ozmira: no driver is running (start ozmira-driver first)\n", stderr);
    return false;
  }
  connectedBlock = static_cast<SharedData*>(OZ_Initialize());
  return connectedBlock != nullptr;
}

SharedData* ConnectedBlock() { return connectedBlock; }

int ArgumentError(const char* command, const std::string& message) {
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command, message.c_str(),
               command);
  return 2;
}

std::optional<int> ParseJsonOption(const char* command, const char* usage,
                                   const Arguments& arguments, bool& json) {
  json = false;
  for (const std::string& arg : arguments) {
    if (arg == "--help") {
      std::fputs(usage, stdout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else {
      return ArgumentError(command, "unknown argument '" + arg + "'");
    }
  }
  return std::nullopt;
}

}  // namespace ozmira::cli
