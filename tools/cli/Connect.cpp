#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/BlockProbe.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Formats.h"
#include "tools/common/LineText.h"

namespace ozmira::cli {
namespace {

SharedData* connectedBlock = nullptr;
BlockProbe connectedProbe;

bool Connect(const BlockProbe& probe) {
  SharedData* block = nullptr;
  {
    LibraryBoxesHidden hidden;
    block = static_cast<SharedData*>(OZ_Initialize());
  }
  if (!block) return false;
  connectedBlock = block;
  connectedProbe = probe;
  return true;
}

}  // namespace

bool ConnectToDriver() {
  // Look first, so that a missing or refused block is one line naming it.
  const BlockProbe probe = ProbeBlock();
  if (!probe.exists) {
    std::fprintf(stderr, "ozmira: no driver is running (no block %s; start ozmira-driver first)\n",
                 probe.name.c_str());
    return false;
  }
  if (!probe.Acceptable()) {
    std::fprintf(stderr, "ozmira: the library refuses the block %s: %s\n", probe.name.c_str(),
                 probe.refusal.c_str());
    return false;
  }
  if (!Connect(probe)) {
    // The block went between the look and the connection; the library said why.
    std::fprintf(stderr, "ozmira: cannot connect to the block %s\n", probe.name.c_str());
    return false;
  }
  return true;
}

bool ReconnectIfReplaced() {
  const BlockProbe probe = ProbeBlock();
  return probe.Acceptable() && !probe.SameBlock(connectedProbe) && Connect(probe);
}

SharedData* ConnectedBlock() { return connectedBlock; }

int ArgumentError(const char* command, const std::string& message) {
  // The message repeats what was typed: a line break in it stays one line here.
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command,
               EscapedForLine(message).c_str(), command);
  return 2;
}

}  // namespace ozmira::cli
