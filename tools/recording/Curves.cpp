// The curves of the 64-bit fields: extrapolation in fixed point, and the
// choice between the curve and holding the value.
#include "tools/recording/Curves.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tools/recording/Bytes.h"

namespace ozmira::recording {
namespace {

// (-1)^j * C(7, j + 1): a curve of degree six through seven points, one step on.
constexpr std::array<std::int64_t, kCurveOrder> kWeights = {7, -21, 35, -35, 21, -7, 1};

constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
constexpr int kExponentBias = 1075;  // a double is its significand times 2^(exponent - 1075)
constexpr int kLargestExponent = 2046, kSignificandBits = 53;

// The bits of a double as a whole number and a power of two: value = number * 2^scale.
struct FixedPoint {
  std::int64_t number;
  int scale;
};

FixedPoint Unpack(std::uint64_t bits) {
  const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t significand =
      (bits & kFraction) | (exponent ? std::uint64_t{1} << 52 : std::uint64_t{0});
  const auto magnitude = static_cast<std::int64_t>(significand);
  return {bits & kSign ? -magnitude : magnitude, std::max(exponent, 1) - kExponentBias};
}

// The double next to `number` * 2^scale towards zero, at most the largest finite one.
std::uint64_t Pack(std::int64_t number, int scale) {
  if (number == 0) return 0;
  const std::uint64_t sign = number < 0 ? kSign : 0;
  // The numbers are sums of seven 53-bit numbers times at most 35: no overflow, no INT64_MIN.
  std::uint64_t magnitude = static_cast<std::uint64_t>(number < 0 ? -number : number);
  const int width = static_cast<int>(std::bit_width(magnitude));
  if (width > kSignificandBits) {
    magnitude >>= width - kSignificandBits;
    scale += width - kSignificandBits;
  } else {
    // Down to the smallest subnormal's step at most.
    const int shift = std::min(kSignificandBits - width, scale + kExponentBias - 1);
    magnitude <<= shift;
    scale -= shift;
  }
  std::uint64_t exponent = magnitude >> 52 ? static_cast<std::uint64_t>(scale + kExponentBias) : 0;
  if (exponent > kLargestExponent)
    return sign | (std::uint64_t{kLargestExponent} << 52) | kFraction;
  return sign | exponent << 52 | (magnitude & kFraction);
}

int DifferenceWidth(std::uint64_t value, std::uint64_t predicted) {
  return static_cast<int>(std::bit_width(ZigZag(static_cast<std::int64_t>(value - predicted))));
}

}  // namespace

std::uint64_t ExtrapolateCurve(const std::array<std::uint64_t, kCurveOrder>& past) {
  std::array<FixedPoint, kCurveOrder> points;
  int scale = -kExponentBias;
  for (std::size_t j = 0; j < kCurveOrder; ++j) {
    if ((past[j] >> 52 & 0x7FF) == 0x7FF) return past[0];  // an infinity or a NaN
    points[j] = Unpack(past[j]);
    scale = std::max(scale, points[j].scale);
  }
  std::int64_t sum = 0;
  for (std::size_t j = 0; j < kCurveOrder; ++j) {
    // Shifting right rounds towards minus infinity; a negative number shifted away is -1.
    const int shift = std::min(scale - points[j].scale, 63);
    sum += kWeights[j] * (points[j].number >> shift);
  }
  return Pack(sum, scale);
}

void FieldCurves::Predict() {
  for (std::size_t field = 0; field < kFields; ++field) {
    const auto& past = past_[field];
    if (same_[field] == kCurveOrder) {
      curve_[field] = predicted_[field] = past[0];
      continue;
    }
    curve_[field] = ExtrapolateCurve(past);
    const auto& margins = margins_[field];
    predicted_[field] = margins[0] + margins[1] > 0 ? past[0] : curve_[field];
  }
}

void FieldCurves::Advance(const Block& made) {
  for (std::size_t field = 0; field < kFields; ++field) {
    std::uint64_t value;
    std::memcpy(&value, made.data() + kFieldsAt + 8 * field, 8);
    auto& past = past_[field];
    auto& margins = margins_[field];
    if (value == past[0] && same_[field] == kCurveOrder) {
      margins = {0, 0};
      continue;
    }
    margins[1] = margins[0];
    margins[0] = static_cast<std::int8_t>(DifferenceWidth(value, curve_[field]) -
                                          DifferenceWidth(value, past[0]));
    same_[field] = value == past[0] ? static_cast<std::uint8_t>(same_[field] + 1) : 1;
    std::copy_backward(past.begin(), past.end() - 1, past.end());
    past[0] = value;
  }
}

}  // namespace ozmira::recording
