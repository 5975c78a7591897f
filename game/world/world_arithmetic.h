// The arithmetic of movement, scrolling and shaking on values that files,
// saves and event commands can make any size: powers of two, products and
// sums held at the 32-bit limits or wrapped as 32-bit sums wrap, doubles
// truncated as the processor converts them, and remainders taken positive.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// 2^exponent; 0 for a negative exponent, held at the 64-bit limit.
inline int64_t PowerOfTwo(int64_t exponent) {
  if (exponent < 0) return 0;
  if (exponent >= 63) return std::numeric_limits<int64_t>::max();
  return int64_t{1} << exponent;
}

// The value held inside the 32-bit range.
inline int32_t HoldInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// a x b held at the 64-bit limits.
inline int64_t MultiplyHeld(int64_t a, int64_t b) {
  int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// The low 32 bits of a value, as a 32-bit register keeps a wider result.
inline int32_t WrapInt32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Sums and products of 32-bit values as the 32-bit registers give them.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMultiply(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Truncated toward zero; NaN and values outside the 32-bit range give
// INT32_MIN, as the processor's conversion does.
inline int32_t TruncateToInt32(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
}

// a / b truncated, with a divisor of 0 taken as 1, the result held in 32 bits.
inline int32_t DivideHeld(int64_t a, int64_t b) {
  if (b == 0) b = 1;
  if (b == -1) return HoldInt32(a == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -a);
  return HoldInt32(a / b);
}

// x mod n in [0, n) for n above 0.
inline int64_t PositiveRemainder(int64_t x, int64_t n) {
  const int64_t r = x % n;
  return r < 0 ? r + n : r;
}

inline int64_t Magnitude(int64_t x) { return x < 0 ? -x : x; }
