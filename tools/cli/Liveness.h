// Whether a driver is serving the block. A live driver advances the handsets' counters
// (XYCounter) at every update, 1 to 1000 times a second; a killed driver leaves its
// block behind with the counters as they were, and a stopped device holds them still.
// Readings go through the library, so the tool must be connected.
#pragma once

#include <array>
#include <chrono>

namespace ozmira::cli {

// Three updates of the slowest driver rate: counters that stay still this long belong
// to no live driver.
inline constexpr std::chrono::milliseconds kLivenessWindow{3000};

enum class Liveness {
  Checking,  // watched for less than the window, and nothing has moved yet
  Alive,     // the counters moved within the window
  Stopped,   // they stood still for the whole window
};

using CounterReading = std::array<int, 4>;

// Follows the counters over repeated readings, as a live display does.
class LivenessWatch {
 public:
  explicit LivenessWatch(std::chrono::milliseconds window = kLivenessWindow) : window_(window) {}
  // Takes a reading now and says what the readings so far show.
  Liveness Update();
  // Forgets what was seen, as after connecting to another block.
  void Restart() { started_ = false; }

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds window_;
  bool started_ = false;
  bool moved_ = false;
  CounterReading last_{};
  Clock::time_point since_{};  // the start of the watch, or the latest change
};

// Watches until the first change (Alive) or for the whole window (Stopped).
Liveness WaitForLiveness(std::chrono::milliseconds window = kLivenessWindow);

}  // namespace ozmira::cli
