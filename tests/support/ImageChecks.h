// Camera images fetched again and again while the driver changes the image and its
// length at every step: each copy stays within the documented 530-byte buffer. For the
// Linux and the Windows end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "OzmiraDev.h"
#include "tests/support/GuardedBuffer.h"

namespace ozmira::test {

inline void ExpectImagesWithinTheirBuffer(int fetches = 300) {
  constexpr std::size_t kImageArea = 530;
  for (int i = 0; i < fetches; ++i) {
    GuardedBuffer image(kImageArea);
    int value1 = -7, value2 = -7, length = -7;
    EXPECT_EQ(OZ_Image(&value1, &value2, &length, image.data()), 1);
    ASSERT_GE(length, 0);
    ASSERT_LE(static_cast<std::size_t>(length), kImageArea);
    ASSERT_TRUE(image.UntouchedFrom(static_cast<std::size_t>(length)));
  }
}

}  // namespace ozmira::test
