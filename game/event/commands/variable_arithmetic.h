// The arithmetic of the variable commands, defined for every 32-bit input:
// sums and products are taken in 64 bits; a zero divisor counts as 1;
// INT_MIN / -1 gives INT_MIN and INT_MIN mod -1 gives 0; abs(INT_MIN) is
// INT_MIN; reals convert to integers as the x86 conversion does (NaN and
// values out of range give INT_MIN).
#pragma once

#include <algorithm>
#include <cstdint>

// The integer column is defined here, inline: the variable operation runs it
// for every command, in loops of many thousand commands a frame.

// Limited to -2,000,000,000 .. 2,000,000,000.
inline int32_t ClampTwoBillion(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -2000000000, 2000000000));
}
// With the flag, limited to -999,999 .. 999,999; else unchanged.
inline int32_t ClampSixDigits(bool flag, int32_t value) { return flag ? std::clamp(value, -999999, 999999) : value; }

// Quotient and remainder of the truncating division, divisor 0 taken as 1;
// INT_MIN / -1 wraps to INT_MIN. The divisors 0 and -1 are answered without
// dividing, so the rest divide in 32 bits (cheaper than 64) without a trap.
inline int32_t DivideInt32(int32_t a, int32_t b) {
  if (b == 0) return a;
  if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
  return a / b;
}
inline int32_t RemainderInt32(int32_t a, int32_t b) { return b == 0 || b == -1 ? 0 : a % b; }
// |value|, INT_MIN for INT_MIN.
inline int32_t AbsInt32(int32_t value) { return value < 0 ? static_cast<int32_t>(-int64_t{value}) : value; }
// The x86 conversion toward zero to 32 bits.
int32_t TruncateReal(double value);

// The operand operators of the variable operation: 0 sum, 1 difference,
// 2 product (held at two billion), 3 quotient, 4 remainder, 5 AND,
// 6 random between A and B; 7-15 give 0. The real column gives the operator
// 6 and 7-15 as 0.
// A random number between A and B, both included.
int32_t RandomBetween(int32_t a, int32_t b);
constexpr int32_t kRandomOperand = 6;
// Every operator but the random one, which gives 0 here: they call nothing.
// The sum, which most commands take, is tested before the switch: a plain
// conditional branch predicts better than the switch's table jump.
inline int32_t ArithmeticOperand(int32_t op, int32_t a, int32_t b) {
  if (op == 0) return ClampTwoBillion(int64_t{a} + b);
  switch (op) {
    case 1: return ClampTwoBillion(int64_t{a} - b);
    case 2: return ClampTwoBillion(int64_t{a} * b);
    case 3: return DivideInt32(a, b);
    case 4: return RemainderInt32(a, b);
    case 5: return a & b;
    default: return 0;
  }
}
inline int32_t IntegerOperand(int32_t op, int32_t a, int32_t b) {
  return op == kRandomOperand ? RandomBetween(a, b) : ArithmeticOperand(op, a, b);
}
double RealOperand(int32_t op, int32_t a, int32_t b);

// The assignment operators, folding r (or x) into the current value:
// 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6 at least,
// 7 at most, 8 absolute value. False for 9-15: nothing is written.
// Set and add, which most commands take, are tested before the switch (as
// the sum above).
inline bool AssignInteger(int32_t op, int32_t current, int32_t r, int32_t* result) {
  if (op == 0) {
    *result = r;
    return true;
  }
  if (op == 1) {
    *result = ClampTwoBillion(int64_t{current} + r);
    return true;
  }
  switch (op) {
    case 2: *result = ClampTwoBillion(int64_t{current} - r); return true;
    case 3: *result = ClampTwoBillion(int64_t{current} * r); return true;
    case 4: *result = DivideInt32(current, r); return true;
    case 5: *result = RemainderInt32(current, r); return true;
    case 6: *result = std::max(current, r); return true;
    case 7: *result = std::min(current, r); return true;
    case 8: *result = AbsInt32(r); return true;
    default: return false;
  }
}
bool AssignReal(int32_t op, int32_t current, double x, int32_t* result);

// The operators of the database operation, in plain 32-bit arithmetic that
// wraps around: 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder,
// 6 the larger, 7 the smaller; false for 8-15.
bool ApplyDatabaseOperator(int32_t op, int32_t current, int32_t v, int32_t* result);
