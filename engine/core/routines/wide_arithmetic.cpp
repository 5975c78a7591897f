#include "engine/core/routines/wide_arithmetic.h"

void Multiply64To128(uint64_t a, uint64_t b, uint32_t product[4]) {
  constexpr uint64_t kLow = 0xFFFFFFFFu;
  const uint64_t aLow = a & kLow, aHigh = a >> 32;
  const uint64_t bLow = b & kLow, bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t highHigh = aHigh * bHigh;
  const uint64_t middle = (lowLow >> 32) + (lowHigh & kLow) + (highLow & kLow);
  const uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  product[0] = static_cast<uint32_t>(lowLow);
  product[1] = static_cast<uint32_t>(middle);
  product[2] = static_cast<uint32_t>(high);
  product[3] = static_cast<uint32_t>(high >> 32);
}

void Divide128By64(const uint32_t dividend[4], uint64_t divisor, uint64_t* quotient) {
  if (divisor == 0) {
    *quotient = UINT64_MAX;
    return;
  }
  // Bitwise long division, one dividend bit at a time from the top. The
  // remainder stays below the divisor; the bit shifted out of it on the way
  // (carry) means it exceeds 2^64 and so the divisor surely fits.
  uint64_t remainder = 0;
  uint64_t result = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const uint64_t next = (dividend[bit / 32] >> (bit % 32)) & 1u;
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | next;
    if (carry || remainder >= divisor) {
      remainder -= divisor;
      if (bit < 64) result |= uint64_t{1} << bit;
    }
  }
  *quotient = result;
}
