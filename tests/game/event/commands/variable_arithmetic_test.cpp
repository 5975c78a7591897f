// The arithmetic of the variable commands over every 32-bit input: the
// operand and assignment columns in integer and real mode, and the wrapping
// operators of the database operation.
#include "game/event/commands/variable_arithmetic.h"
#include "game/data/utilities/game_utilities.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The tables push small fixed inputs and the two ends of the 32-bit range through the operand,
// assignment and database functions, and compare exact results. Operand functions return their
// value, while assignment and database functions write through a pointer and return whether the
// operator exists. The cases pin down where results are held to two billion, where they wrap and
// where they are left alone. Shared state matters only for the random operand, which draws from
// the game's random source.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

}  // namespace

TEST(VariableArithmetic, IntegerOperandOperators) {
  struct Case {
    int32_t op, a, b, r;
  };
  // Sums, differences and products are held to plus or minus 2,000,000,000, and must be formed in
  // more than 32 bits first: kMin * -1 is 2^31. Quotients are not held, so kMax / -1 gives -kMax.
  // Dividing by zero gives the left operand, a remainder by zero gives 0, and unknown operators
  // give 0. Division of kMin by -1 needs a path of its own, as it is undefined in C++.
  const Case cases[] = {
      {0, 5, 7, 12},
      {0, kMax, kMax, 2000000000},
      {0, kMin, kMin, -2000000000},
      {1, 5, 7, -2},
      {1, kMin, kMax, -2000000000},
      {2, 44722, 44722, 2000000000},  // 2,000,057,284 held
      {2, -50000, 50000, -2000000000},
      {2, kMin, -1, 2000000000},
      {2, 40000, 50000, 2000000000},
      {2, 1000, 2000, 2000000},
      {3, 7, 2, 3},
      {3, -7, 2, -3},
      {3, 7, 0, 7},
      {3, kMin, -1, kMin},
      {3, kMax, -1, -kMax},
      {3, kMin, kMin, 1},
      {4, 7, 3, 1},
      {4, -7, 3, -1},
      {4, 7, 0, 0},
      {4, kMin, -1, 0},
      {4, -7, -1, 0},
      {4, kMin, kMax, -1},
      {5, 0x0F0F, 0x00FF, 0x000F},
      {5, -1, kMin, kMin},
      {7, 3, 4, 0},
      {15, 3, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntegerOperand(c.op, c.a, c.b), c.r) << c.op << ": " << c.a << ", " << c.b;
  }
}

TEST(VariableArithmetic, RandomOperandsDrawFromTheWholeSpan) {
  struct Case {
    int32_t a, b;
    uint32_t state;  // the game random source before the draw
  };
  for (const Case& c : {Case{5, 1, 123}, Case{1, 1, 7}, Case{kMin, kMax, 0xFFFFFFFFu}, Case{kMax, kMin, 99},
                        Case{-2000000000, 2000000000, 31337}, Case{kMin, kMin, 5}}) {
    // The state is set twice: once to learn the number the source will give, and again so that
    // IntegerOperand draws the same one.
    GameRandom(2, c.state);
    const uint32_t drawn = GameRandom(0);
    GameRandom(2, c.state);
    // Both ends count, so 5 and 1 give a low of 1 and a span of 5. For kMin and kMax the span is
    // 2^32, which is why the difference is taken in 64 bits.
    const int64_t low = std::min(c.a, c.b), span = std::llabs(int64_t{c.a} - c.b) + 1;
    const int32_t r = IntegerOperand(6, c.a, c.b);
    EXPECT_EQ(r, low + int64_t{drawn} % span) << c.a << ", " << c.b;
    EXPECT_GE(r, low);
    EXPECT_LE(r, std::max(c.a, c.b));
  }
}

TEST(VariableArithmetic, RealOperandOperators) {
  struct Case {
    int32_t op, a, b;
    double x;
  };
  // Only products are held to two billion here; kMax + kMax stays 4294967294. Division keeps its
  // fraction, so 7 / 2 is 3.5, and operator 6 gives 0 instead of a random number.
  const Case cases[] = {
      {0, kMax, kMax, 4294967294.0},
      {1, kMin, kMax, -4294967295.0},
      {2, 3, 4, 12.0},
      {2, 44722, 44722, 2000000000.0},
      {2, kMin, kMin, 2000000000.0},
      {3, 7, 2, 3.5},
      {3, 7, 0, 7.0},
      {3, kMin, -1, 2147483648.0},
      {4, kMin, -1, 0.0},
      {4, -7, 3, -1.0},
      {5, 6, 3, 2.0},
      {6, 1, 9, 0.0},
      {9, 1, 9, 0.0},
  };
  for (const Case& c : cases) {
    // Exact comparison is sound, since each expected value can be represented exactly as a double.
    EXPECT_EQ(RealOperand(c.op, c.a, c.b), c.x) << c.op << ": " << c.a << ", " << c.b;
  }
}

TEST(VariableArithmetic, IntegerAssignments) {
  struct Case {
    int32_t op, current, r, v;
    bool writes = true;
  };
  // Operator 8 ignores the current value and takes the absolute value of r; for kMin that does not
  // fit in 32 bits, so it stays kMin. Division and remainder truncate toward zero: -9 / 2 is -4,
  // and -9 by 4 leaves -1.
  const Case cases[] = {
      {0, 9, -4, -4},
      {1, 1999999999, 5, 2000000000},
      {1, kMin, kMin, -2000000000},
      {2, kMin, kMax, -2000000000},
      {3, 100000, 100000, 2000000000},
      {3, -100000, 100000, -2000000000},
      {4, 9, 0, 9},
      {4, kMin, -1, kMin},
      {4, -9, 2, -4},
      {5, 9, 0, 0},
      {5, kMin, -1, 0},
      {5, -9, 4, -1},
      {6, 3, 7, 7},
      {6, 7, 3, 7},
      {7, 3, 7, 3},
      {8, 99, -5, 5},
      {8, 0, kMin, kMin},
      {9, 1, 2, 0, false},
      {15, 1, 2, 0, false},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(AssignInteger(c.op, c.current, c.r, &v), c.writes) << c.op;
    // The value is compared only after a write; for an unknown operator the return value is the
    // whole result.
    if (c.writes) {
      EXPECT_EQ(v, c.v) << c.op << ": " << c.current << ", " << c.r;
    }
  }
}

TEST(VariableArithmetic, RealAssignmentsConvertAsTheProcessorDoes) {
  struct Case {
    int32_t op, current;
    double x;
    int32_t v;
    bool writes = true;
  };
  // Sums and differences are held to two billion before conversion, so a huge x gives 2000000000.
  // Quotients are not: kMax / 0.25 is beyond 32 bits and becomes kMin. Multiplication uses the
  // fraction, 10 * 3.5 = 35, while maximum and minimum give whole numbers, 7.9 counting as 7.
  const Case cases[] = {
      {0, 0, 3.5, 3},
      {0, 0, -3.5, -3},
      {0, 0, 4294967294.0, kMin},  // beyond 32 bits
      {0, 0, 2147483647.9, kMax},
      {1, 10, 0.5, 10},
      {1, 1999999999, 4294967294.0, 2000000000},
      {2, kMin, 4294967295.0, -2000000000},
      {3, 10, 3.5, 35},
      {3, 100000, 100000.0, 2000000000},
      {3, 3, 4294967294.0, -2000000000},  // the truncated factor is INT_MIN
      {3, 0, 4294967294.0, 0},
      {4, 9, 0.0, 9},
      {4, 7, 2.0, 3},
      {4, kMin, -1.0, kMin},  // 2^31 does not fit
      {4, kMax, 0.25, kMin},
      {5, 9, 0.0, 0},
      {5, 9, 0.5, 0},  // truncates to 0: taken as 1
      {5, kMin, -1.0, 0},
      {5, 9, 4.0, 1},
      {6, 3, 7.9, 7},
      {6, 8, 7.9, 8},
      {7, 8, 7.9, 7},
      {7, 3, 7.9, 3},
      {8, 0, -5.5, 5},
      {8, 0, -2147483648.0, kMin},
      {8, 0, 6.5, 6},
      {9, 1, 1.0, 0, false},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(AssignReal(c.op, c.current, c.x, &v), c.writes) << c.op;
    if (c.writes) {
      EXPECT_EQ(v, c.v) << c.op << ": " << c.current << ", " << c.x;
    }
  }
}

TEST(VariableArithmetic, ClampsAndConversions) {
  EXPECT_EQ(ClampTwoBillion(int64_t{1} << 40), 2000000000);
  EXPECT_EQ(ClampTwoBillion(-(int64_t{1} << 40)), -2000000000);
  EXPECT_EQ(ClampTwoBillion(-1999999999), -1999999999);
  // The first argument switches the limit on; with false, as two lines below, even kMin passes
  // through.
  EXPECT_EQ(ClampSixDigits(true, 1000000), 999999);
  EXPECT_EQ(ClampSixDigits(true, kMin), -999999);
  EXPECT_EQ(ClampSixDigits(false, kMin), kMin);
  // A plain C++ cast of NaN or of a value out of range is undefined, so the function has to
  // guarantee kMin for them. The value -2147483648.9 reaches kMin by ordinary truncation.
  EXPECT_EQ(TruncateReal(std::numeric_limits<double>::quiet_NaN()), kMin);
  EXPECT_EQ(TruncateReal(-2147483648.9), kMin);
  EXPECT_EQ(TruncateReal(-2147483649.0), kMin);
  EXPECT_EQ(TruncateReal(2147483648.0), kMin);
}

TEST(VariableArithmetic, DatabaseOperatorsWrapInThirtyTwoBits) {
  struct Case {
    int32_t op, current, v, result;
    bool writes = true;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1, 2, 2},
      {1, 2000000000, 2000000000, -294967296},
      {2, kMin, 1, kMax},
      {3, 65536, 65536, 0},
      {4, 9, 0, 9},
      {4, kMin, -1, kMin},
      {5, 9, 0, 0},
      {5, kMin, -1, 0},
      {6, -1, -5, -1},
      {7, -1, -5, -5},
      {8, 1, 1, 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    int32_t result = 0;
    EXPECT_EQ(ApplyDatabaseOperator(c.op, c.current, c.v, &result), c.writes) << c.op;
    if (c.writes) {
      EXPECT_EQ(result, c.result) << c.op << ": " << c.current << ", " << c.v;
    }
  }
}
