// What the driver tells the tools beyond the device's state, in a reserved range of the
// block that the library never reads: that a replay has played its last frame (no loop
// follows), so that the counters standing still from then on are the end of the
// recording, not a dead driver. One byte, stored and loaded whole.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "shared/SharedData.h"

namespace ozmira {

// The first byte of the reserved range after CThetaX.
inline constexpr std::size_t kDriverNoteOffset = offsetof(SharedData, Reserved1992);

enum class DriverNote : std::uint8_t {
  none = 0,         // the device's state is live (the driver's updates, or a replay playing)
  replayEnded = 1,  // a replay has played its last frame; the block keeps it
};

inline std::uint8_t& DriverNoteByte(SharedData& block) {
  return reinterpret_cast<std::uint8_t*>(&block)[kDriverNoteOffset];
}

inline DriverNote LoadDriverNote(const SharedData& block) {
  auto& byte = DriverNoteByte(const_cast<SharedData&>(block));
  return static_cast<DriverNote>(
      std::atomic_ref<std::uint8_t>(byte).load(std::memory_order_acquire));
}

inline void StoreDriverNote(SharedData& block, DriverNote note) {
  std::atomic_ref<std::uint8_t>(DriverNoteByte(block))
      .store(static_cast<std::uint8_t>(note), std::memory_order_release);
}

}  // namespace ozmira
