// Float-to-int conversions with the processor's truncating rule: toward zero,
// and -2147483648 for a NaN or a value outside the signed 32-bit range. Written
// without undefined behaviour (the range is checked before the cast).
#pragma once

#include <cstdint>

inline int32_t FloatToInt(float value) {
  // Every float in [-2^31, 2^31) truncates into range; NaN fails both tests.
  if (value >= -2147483648.0f && value < 2147483648.0f) return static_cast<int32_t>(value);
  return INT32_MIN;
}

inline int32_t DoubleToInt(double value) {
  // (-2^31 - 1, 2^31) truncates into range; NaN fails both tests.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
}
