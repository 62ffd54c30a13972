// Inside the recording code: the state both the writer and the reader of a recording
// keep, and the decoding of one frame's body.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "tools/recording/Curves.h"
#include "tools/recording/Recording.h"

namespace ozmira::recording {

// Versions 2 and 3 see the block as units: bytes up to the integer fields, then 32-bit
// integers, then 64-bit values (the floating-point fields and the history) to the end.
inline constexpr std::size_t kIntegersAt = 1244, kWidesAt = 1496;
inline constexpr std::size_t kByteUnits = kIntegersAt;
inline constexpr std::size_t kIntegerUnits = (kWidesAt - kIntegersAt) / 4;
inline constexpr std::size_t kWideUnits = (kBlockSize - kWidesAt) / 8;
inline constexpr std::size_t kUnits = kByteUnits + kIntegerUnits + kWideUnits;
// The history: sixty slots of 160 bytes, the newest first, which the driver moves down
// by one slot at each update.
inline constexpr std::size_t kHistoryAt = 2192, kHistorySlot = 160;
inline constexpr std::size_t kFirstHistoryWide = (kHistoryAt - kWidesAt) / 8;
static_assert(kWidesAt == kFieldsAt && kHistoryAt == kFieldsEnd);
inline constexpr std::uint8_t kHistoryMoved = 1;  // the one flag of a frame

constexpr std::size_t UnitOffset(std::size_t unit) {
  if (unit < kByteUnits) return unit;
  if (unit < kByteUnits + kIntegerUnits) return kIntegersAt + 4 * (unit - kByteUnits);
  return kWidesAt + 8 * (unit - kByteUnits - kIntegerUnits);
}
constexpr int UnitWidth(std::size_t unit) {
  return unit < kByteUnits ? 1 : unit < kByteUnits + kIntegerUnits ? 4 : 8;
}
constexpr std::size_t WideUnit(std::size_t wide) { return kByteUnits + kIntegerUnits + wide; }

inline std::uint64_t UnitValue(const Block& block, std::size_t unit) {
  std::uint64_t value = 0;
  std::memcpy(&value, block.data() + UnitOffset(unit), static_cast<std::size_t>(UnitWidth(unit)));
  return value;
}
inline void SetUnit(Block& block, std::size_t unit, std::uint64_t value) {
  std::memcpy(block.data() + UnitOffset(unit), &value, static_cast<std::size_t>(UnitWidth(unit)));
}

struct Prediction {
  // The last three states, newest at `newest`, and room for the one being made.
  std::array<Block, 4> states{};
  int newest = 0;
  // For each 64-bit unit, the 64-bit unit whose value it repeats (-1: none).
  std::array<std::int16_t, kWideUnits> links;
  // The curves of the 64-bit fields before the history.
  FieldCurves curves;

  Prediction() { links.fill(-1); }
  // The state `back` updates ago (1 is the state before the frame being made).
  const Block& Before(int back) const { return states[(newest + 5 - back) % 4]; }
  // Where the frame being made goes; Advance() makes it the newest.
  Block& Making() { return states[(newest + 1) % 4]; }
  // Before a frame is made or read: what Predicted() needs beyond the states.
  void Begin() { curves.Predict(); }
  void Advance() {
    curves.Advance(Making());
    newest = (newest + 1) % 4;
  }
  void Reset() { *this = Prediction(); }

  // The value of `unit` this frame predicts, but for links: a byte as it was, an
  // integer going on as it went (two states), a 64-bit field following its curve, and
  // the history as it was, moved down a slot when `moved`.
  std::uint64_t Predicted(std::size_t unit, bool moved) const {
    const Block& last = Before(1);
    if (unit < kByteUnits) return last[unit];
    const std::uint64_t a = UnitValue(last, unit), b = UnitValue(Before(2), unit);
    if (unit < kByteUnits + kIntegerUnits) return static_cast<std::uint32_t>(2 * a - b);
    const std::size_t wide = unit - kByteUnits - kIntegerUnits;
    if (wide < kFirstHistoryWide) return curves.Predicted(wide);
    if (moved && UnitOffset(unit) >= kHistoryAt + kHistorySlot)
      return UnitValue(last, unit - kHistorySlot / 8);
    return a;
  }
};

// The head of a run: one byte, the units skipped since the run before in
// its low five bits (31: a varint of the skip less 31 follows) and the number of units
// less one in its high three, for a run of values (7: a varint of the number times four
// plus the kind follows, for longer runs and runs of other kinds).
struct RunHead {
  std::uint64_t skip, count, kind;
};
inline constexpr std::uint64_t kManySkipped = 31, kManyUnits = 7;

// Turn the body of one frame into prediction.Making(); throw RecordingError with the
// reason (without the frame's name) for a body that breaks a rule.
void DecodeUnits(std::span<const std::uint8_t> body, Prediction& prediction);

}  // namespace ozmira::recording
