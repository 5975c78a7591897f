/*
 * Small numeric helpers that work on their arguments alone; the integer ones negate in unsigned
 * arithmetic, so the most negative int causes no signed overflow.
 */
#include "engine/core/routines/number_routines.h"

#include <climits>
#include <cmath>
#include <cstdint>

void SinCosFloat(float angle, float* sine, float* cosine) {
  const double a = angle;
  *sine = static_cast<float>(std::sin(a));
  *cosine = static_cast<float>(std::cos(a));
}

// The most negative int has no positive counterpart and comes back unchanged.
int AbsInt(int value) { return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value; }

float AbsFloat(float value) { return std::fabs(value); }

float SqrtFloat(float value) { return std::sqrt(value); }

void DoubleRectToIntRect(double left, double top, double right, double bottom, int* rect) {
  rect[0] = DoubleToInt(left);
  rect[1] = DoubleToInt(top);
  rect[2] = DoubleToInt(right);
  rect[3] = DoubleToInt(bottom);
}

// Skips to the first minus or digit, so "ab-12x" gives -12. Text with neither gives -1, the same
// as "-1"; a minus without a digit after it gives 0.
int ParseDecimalInt(const char* text) {
  const char* p = text;
  while (*p != '\0' && *p != '-' && !(*p >= '0' && *p <= '9')) ++p;
  if (*p == '\0') return -1;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint32_t value = 0;
  for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
    // Digits past the 32nd are passed over, and larger values wrap modulo 2^32.
    if (digits++ < 32) value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  return static_cast<int>(negative ? 0u - value : value);
}

// The caller's buffer needs up to 34 bytes: sign, 32 binary digits and the terminator.
char* FormatIntRadix(int value, char* buffer, int radix) {
  char* out = buffer;
  if (radix < 2 || radix > 36) {
    *out = '\0';
    return buffer;
  }
  // The magnitude as unsigned, so the most negative int is written as well.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  char digits[32];
  int count = 0;
  // Runs at least once, so 0 becomes "0". Digits come out lowest first: 26 in radix 16 yields 'a',
  // then '1', and is written backwards as "1a".
  do {
    const uint32_t digit = magnitude % static_cast<uint32_t>(radix);
    digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
  return buffer;
}
