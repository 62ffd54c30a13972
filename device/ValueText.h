// The value text of a setting in the profile file: "%f" for a double, "%d" for an
// integer, always with a full stop, whatever the process's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ozmira {

// Room for the longest finite double in fixed notation with six decimals (a sign, 309
// digits, the point, six decimals and the terminating zero: 318 bytes), so that no
// value is ever cut into a different number.
inline constexpr std::size_t kValueTextSize = 328;
static_assert(kValueTextSize >= 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 6 + 1);

using ValueTextBuffer = char[kValueTextSize];

// Fixed-point with exactly six decimals, rounded to nearest (the text "%f" gives in the
// C locale: 1.5 is "1.500000", -0.25 "-0.250000", 1e300 all 301 digits). An infinity
// is "inf" or "-inf" and not-a-number "nan", texts that strtod reads back. Returns
// `text`.
const char* ComposeValueText(double value, ValueTextBuffer& text);
// Signed decimal: "0", "7", "-7".
const char* ComposeValueText(std::int32_t value, ValueTextBuffer& text);

}  // namespace ozmira
