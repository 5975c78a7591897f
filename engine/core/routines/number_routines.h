// Number routines of the library: absolute values, roots, float-to-int
// truncation and decimal and radix text.
#pragma once

#include <cstdint>

// Sine and cosine of one angle (radians), sine first.
void SinCosFloat(float angle, float* sine, float* cosine);
// The absolute value; AbsInt(INT_MIN) is INT_MIN, as the hardware gives.
int AbsInt(int value);
float AbsFloat(float value);
float SqrtFloat(float value);

// Truncated toward zero whatever the rounding mode. NaN and values outside
// the int range give INT_MIN, the processor's "integer indefinite" value.
// Inline: the renderers call them per pixel.
inline int DoubleToInt(double value) {
  // (-2^31 - 1, 2^31) truncates into range; the comparison is false for NaN.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int>(value);
  return INT32_MIN;
}
inline int FloatToInt(float value) { return DoubleToInt(value); }
// rect receives the four values truncated toward zero: left, top, right, bottom.
void DoubleRectToIntRect(double left, double top, double right, double bottom, int* rect);

// Skips to the first digit or minus sign and reads the number there (at most
// 32 digits count, int arithmetic wrapping); -1 when the text holds no digit
// and no minus sign; a minus sign without digits gives 0.
int ParseDecimalInt(const char* text);
// Writes value in the radix (2-36, letters from a) and returns buffer, which
// must hold 34 bytes. A radix outside 2-36 writes an empty text.
char* FormatIntRadix(int value, char* buffer, int radix);
