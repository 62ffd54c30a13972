#include "tools/cli/Answered.h"

#include <chrono>
#include <thread>

#include "shared/FieldAccess.h"
#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {

// Longer than one update of a 4 Hz driver: a late reply that is coming comes by then.
constexpr std::chrono::milliseconds kLateReplyWait{300};

bool Raised(std::uint8_t SharedData::*flag) { return Load(ConnectedBlock()->*flag) != 0; }

}  // namespace

bool QueryAnswered(std::uint8_t SharedData::*flag, const std::function<void()>& query) {
  const auto deadline = std::chrono::steady_clock::now() + kLateReplyWait;
  while (Raised(flag) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (Raised(flag)) return false;
  query();
  return !Raised(flag);
}

}  // namespace ozmira::cli
