// Inside the recording code: how the frames predict the 64-bit fields before
// the history (the readings, the mapping, the driver's values). A reading moves along a
// smooth curve, so the value an update gives it is close to the one a curve through its
// last seven values reaches next; a value that jumps and then stays is better held as
// it is. Writer and reader keep the same curves, frame by frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tools/recording/Recording.h"

namespace ozmira::recording {

// The 64-bit fields from byte 1496 to the history at byte 2192.
inline constexpr std::size_t kFieldsAt = 1496, kFieldsEnd = 2192;
inline constexpr std::size_t kFields = (kFieldsEnd - kFieldsAt) / 8;
inline constexpr std::size_t kCurveOrder = 7;

// The value after the seven `past` values (newest first) on the curve of degree six
// through them: the sum of past[j] times (-1)^j * C(7, j + 1), worked out on the numbers
// the bit patterns stand for as doubles (not on the bit patterns, whose slope changes at
// every power of two) and in integers, so that every host gets the same bits. The values
// are put in fixed point at the finest step of the largest one (smaller ones lose the bits
// below it), and the sum, truncated to 53 significant bits, is the prediction. With an
// infinity or a NaN among them, the prediction is the newest value.
std::uint64_t ExtrapolateCurve(const std::array<std::uint64_t, kCurveOrder>& past);

class FieldCurves {
 public:
  // The prediction of every field for the update being made: as it is when its last seven
  // values are all the same; otherwise the next value on its curve, unless holding the
  // newest value would have come closer over the last two updates (by the bit widths of
  // the two differences, zigzag-coded, on the bit patterns).
  void Predict();
  std::uint64_t Predicted(std::size_t field) const { return predicted_[field]; }
  // Takes the fields' values of the update just made.
  void Advance(const Block& made);

 private:
  // Per field: its last values, the newest first (all zero before the first update).
  std::array<std::array<std::uint64_t, kCurveOrder>, kFields> past_{};
  // How many of those equal the newest; kCurveOrder: the field has stayed as it is.
  std::array<std::uint8_t, kFields> same_ = Filled<std::uint8_t>(kCurveOrder);
  // How many bits more the curve's difference took than holding's, in the last two
  // updates (the newest first).
  std::array<std::array<std::int8_t, 2>, kFields> margins_{};
  std::array<std::uint64_t, kFields> curve_{}, predicted_{};

  template <typename T>
  static std::array<T, kFields> Filled(T value) {
    std::array<T, kFields> filled;
    filled.fill(value);
    return filled;
  }
};

}  // namespace ozmira::recording
