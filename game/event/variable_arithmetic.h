// The arithmetic of the variable commands, defined for every 32-bit input:
// sums and products are taken in 64 bits; a zero divisor counts as 1;
// INT_MIN / -1 gives INT_MIN and INT_MIN mod -1 gives 0; abs(INT_MIN) is
// INT_MIN; reals convert to integers as the x86 conversion does (NaN and
// values out of range give INT_MIN).
#pragma once

#include <cstdint>

// Limited to -2,000,000,000 .. 2,000,000,000.
int32_t ClampTwoBillion(int64_t value);
// With the flag, limited to -999,999 .. 999,999; else unchanged.
int32_t ClampSixDigits(bool flag, int32_t value);

// Quotient and remainder of the truncating division, divisor 0 taken as 1.
int32_t DivideInt32(int32_t a, int32_t b);
int32_t RemainderInt32(int32_t a, int32_t b);
// The x86 conversion toward zero to 32 bits.
int32_t TruncateReal(double value);

// The operand operators of the variable operation: 0 sum, 1 difference,
// 2 product (held at two billion), 3 quotient, 4 remainder, 5 AND,
// 6 random between A and B; 7-15 give 0. The real column gives the operator
// 6 and 7-15 as 0.
int32_t IntegerOperand(int32_t op, int32_t a, int32_t b);
double RealOperand(int32_t op, int32_t a, int32_t b);

// The assignment operators, folding r (or x) into the current value:
// 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6 at least,
// 7 at most, 8 absolute value. False for 9-15: nothing is written.
bool AssignInteger(int32_t op, int32_t current, int32_t r, int32_t* result);
bool AssignReal(int32_t op, int32_t current, double x, int32_t* result);

// The operators of the database operation, in plain 32-bit arithmetic that
// wraps around: 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder,
// 6 the larger, 7 the smaller; false for 8-15.
bool ApplyDatabaseOperator(int32_t op, int32_t current, int32_t v, int32_t* result);
