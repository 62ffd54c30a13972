// The value texts of the profile file against the C library's "%f" and "%d" in the C
// locale, over hand-picked rows and doubles of every magnitude.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira {
namespace {

using detail::ComposeValueText;
using detail::ValueTextBuffer;

// The 400 bytes hold the longest finite "%f" text, 317 characters and its zero; `value` goes
// through C varargs unchecked, so its type must fit `format`.
std::string Printf(const char* format, auto value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The result becomes a std::string of its own before the local buffer goes.
std::string Compose(auto value) {
  ValueTextBuffer text;
  return ComposeValueText(value, text);
}

TEST(ValueTextTest, DoublesReadLikeFixedPointWithSixDecimals) {
  // 0.0078125 and 0.0234375 are exact ties at the seventh decimal and go to the even digit:
  // 0.007812 down, 0.023438 up. Near 1e15 doubles lie 0.125 apart, so adding 0.3 stores .25.
  const std::pair<double, const char*> rows[] = {
      {1.5, "1.500000"},
      {-0.25, "-0.250000"},
      {2.0 / 3.0, "0.666667"},
      {0.0000001, "0.000000"},
      {-0.0000001, "-0.000000"},
      {100, "100.000000"},
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {0.0078125, "0.007812"},
      {0.0234375, "0.023438"},
      {1e15 + 0.3, "1000000000000000.250000"},
      {std::numeric_limits<double>::denorm_min(), "0.000000"},
  };
  for (const auto& [value, expected] : rows) {
    EXPECT_EQ(Compose(value), expected) << Printf("%.17g", value);
    EXPECT_EQ(Compose(value), Printf("%f", value)) << Printf("%.17g", value);
  }
}

TEST(ValueTextTest, EveryFiniteDoubleIsWrittenInFullAsPrintfWould) {
  std::mt19937_64 random(20240601);
  double longest = -std::numeric_limits<double>::max();
  // A sign, 309 digits, the point and six decimals make 317.
  EXPECT_EQ(Compose(longest).size(), 317u);  // within the buffer, with its terminating zero
  EXPECT_EQ(Compose(longest), Printf("%f", longest));
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread the draws over all exponents, where a uniform draw of values
    // would hardly ever give a small one.
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(Compose(value), Printf("%f", value)) << Printf("%a", value);
  }
}

TEST(ValueTextTest, IntegersAndNonFiniteValues) {
  for (int value : {0, 7, -7, INT_MAX, INT_MIN}) EXPECT_EQ(Compose(value), Printf("%d", value));
  EXPECT_EQ(Compose(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(Compose(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(Compose(std::numeric_limits<double>::quiet_NaN()), "nan");
  // The sign of a NaN is dropped; the text is fixed here because C libraries differ on it ("-nan"
  // in some).
  EXPECT_EQ(Compose(-std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace ozmira
