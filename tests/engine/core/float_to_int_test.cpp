/*
 * Checks conversions from float and double to a 32-bit integer that drop the fraction and give
 * INT32_MIN for NaN, infinities and values that do not fit, where a plain cast would be undefined.
 */
#include "engine/core/float_to_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FloatToInt, TruncatesTowardZeroAndGivesIntMinOutsideTheRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { float in; int32_t out; } cases[] = {
      {1.7f, 1}, {-1.7f, -1}, {0.0f, 0}, {-0.9f, 0},
      {-2147483648.0f, INT32_MIN}, {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, INT32_MIN}, {-2147483904.0f, INT32_MIN},
      {3e9f, INT32_MIN}, {-3e9f, INT32_MIN}, {nan, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.in), c.out) << c.in;
}

// The range applies after the fraction is dropped: 2147483647.9 still gives 2147483647, while
// 2147483648.0 is outside. A float this large has no fraction, so only double has such cases.
TEST(DoubleToInt, TruncatesTowardZeroAndGivesIntMinOutsideTheRange) {
  struct Case { double in; int32_t out; } cases[] = {
      {1.7, 1}, {-1.7, -1}, {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
      {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
      {std::nan(""), INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleToInt(c.in), c.out) << c.in;
}
