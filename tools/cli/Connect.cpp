#include <cstdio>
#include <optional>
#include <string>

#include "shared/DriverNote.h"
#include "tools/cli/BlockWords.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Formats.h"
#include "tools/common/LineText.h"

namespace ozmira::cli {
namespace {

std::optional<Device> connected;

}  // namespace

bool ConnectToDriver() {
  ConnectResult result = [] {
    // The look comes first, so the library's box never shows; should the block go in
    // the moment before the library opens it, the library writes its message instead.
    LibraryBoxesHidden hidden;
    return Device::connect();
  }();
  if (!result) {
    const ConnectFailure& failure = result.error();
    const char* name = failure.block.c_str();
    if (failure.refusal == BlockRefusal::missing)
      std::fprintf(stderr,
                   "ozmira: no driver is running (no block %s; start ozmira-driver first)\n", name);
    else if (failure.refusal == BlockRefusal::unmappable)
      std::fprintf(stderr, "ozmira: cannot connect to the block %s\n", name);
    else
      std::fprintf(stderr, "ozmira: the library refuses the block %s: %s\n", name,
                   RefusalText(probe_block()).c_str());
    return false;
  }
  connected.emplace(std::move(result).value());
  return true;
}

Device& ConnectedDevice() { return *connected; }

bool ReconnectIfReplaced() { return connected->follow(); }

bool ReplayEnded() {
  const SharedData* block = ConnectedBlock();
  return block && LoadDriverNote(*block) == DriverNote::replayEnded;
}

SharedData* ConnectedBlock() { return static_cast<SharedData*>(connected->view()); }

int ArgumentError(const char* command, const std::string& message) {
  // The message repeats what was typed: a line break in it stays one line here.
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command,
               EscapedForLine(message).c_str(), command);
  return 2;
}

}  // namespace ozmira::cli
