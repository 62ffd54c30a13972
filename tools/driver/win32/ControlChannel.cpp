#include "tools/driver/ControlChannel.h"

#include <stdexcept>

namespace ozmira::driver {

struct ControlChannel::Handles {};

ControlChannel::ControlChannel(const std::string& path) {
  if (!path.empty()) throw std::runtime_error("--control needs a POSIX system (a FIFO)");
}

ControlChannel::~ControlChannel() = default;

std::vector<std::string> ControlChannel::TakeLines() { return {}; }

}  // namespace ozmira::driver
