/*
 * Pins down the results of the number conversions at their edges, mostly with tables of inputs and
 * expected values. Much of this is behaviour that the standard functions leave undefined or do
 * differently, such as overflow, NaN and a radix out of range.
 */
#include "engine/core/routines/number_routines.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Text before the first digit or minus sign is skipped, and the number ends at the next character
// that is no digit. A minus sign settles the start, so "-x5" gives 0 and never reaches the 5. Text
// with neither gives -1, the same result as "-1".
TEST(ParseDecimalInt, ReadsTheFirstNumberInTheText) {
  struct Case {
    std::string text;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {"abc-12x", -12},
      {"x7", 7},
      {"", -1},
      {"abc", -1},
      {"\x82\xa0", -1},
      {"-", 0},                  // a minus sign without digits
      {"-x5", 0},
      {"  42 17", 42},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MIN},   // int arithmetic wraps
      {"-2147483648", INT_MIN},
      {std::string(32, '0') + "5", 0},   // digits past the 32nd do not count
      {std::string(31, '0') + "59", 5},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalInt(c.text.c_str()), c.expected) << '"' << c.text << '"';
}

TEST(FormatIntRadix, WritesDigitsAndLowerCaseLetters) {
  struct Case {
    int value, radix;
    const char* expected;
  };
  // A radix outside 2 to 36 gives an empty text, and the buffer is still returned.
  const Case cases[] = {
      {255, 16, "ff"},
      {-10, 10, "-10"},
      {0, 10, "0"},
      {35, 36, "z"},
      {5, 2, "101"},
      {INT_MAX, 16, "7fffffff"},
      {INT_MIN, 10, "-2147483648"},
      {INT_MIN, 2, "-10000000000000000000000000000000"},
      {5, 1, ""},
      {5, 37, ""},
  };
  for (const Case& c : cases) {
    // The longest result is INT_MIN in radix 2: a sign, 32 digits and the NUL make 34.
    char buffer[34];
    EXPECT_EQ(FormatIntRadix(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.value << " in radix " << c.radix;
  }
}

// NaN, the infinities and values outside the int range all give INT_MIN. 2147483520 is the largest
// float below 2^31.
TEST(FloatToInt, TruncatesTowardZeroInEveryRoundingMode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {-1.7f, -1}, {1.7f, 1}, {-0.5f, 0}, {0.5f, 0}, {2147483520.0f, 2147483520},
      {-2147483648.0f, INT_MIN}, {2147483648.0f, INT_MIN}, {3e9f, INT_MIN}, {-3e9f, INT_MIN},
      {nan, INT_MIN}, {infinity, INT_MIN}, {-infinity, INT_MIN},
  };
  // clang-format on
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  // The rounding mode belongs to the whole thread and would change later tests. The checks below
  // do not leave the function when they fail, so the restore is reached.
  const int saved = std::fegetround();
  for (int mode : modes) {
    std::fesetround(mode);
    for (const Case& c : cases) {
      EXPECT_EQ(FloatToInt(c.value), c.expected) << c.value << " in mode " << mode;
      EXPECT_EQ(DoubleToInt(c.value), c.expected) << c.value << " in mode " << mode;
    }
  }
  std::fesetround(saved);
}

TEST(DoubleToInt, KeepsTheWholeIntRange) {
  // The fraction is dropped before the range counts, so 2147483647.9 still fits, while
  // 2147483648.0 does not.
  EXPECT_EQ(DoubleToInt(2147483647.9), INT_MAX);
  EXPECT_EQ(DoubleToInt(-2147483648.9), INT_MIN);
  EXPECT_EQ(DoubleToInt(-2147483647.9), -2147483647);
  EXPECT_EQ(DoubleToInt(2147483648.0), INT_MIN);

  int rect[4];
  DoubleRectToIntRect(-1.5, 2.5, 3.9, -0.1, rect);
  EXPECT_EQ(rect[0], -1);
  EXPECT_EQ(rect[1], 2);
  EXPECT_EQ(rect[2], 3);
  EXPECT_EQ(rect[3], 0);
}

TEST(AbsInt, MostNegativeIntStaysAsTheHardwareGivesIt) {
  EXPECT_EQ(AbsInt(-5), 5);
  EXPECT_EQ(AbsInt(5), 5);
  // The positive value 2^31 has no int, so the result stays negative.
  EXPECT_EQ(AbsInt(INT_MIN), INT_MIN);
  EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
  EXPECT_EQ(SqrtFloat(6.25f), 2.5f);
}

TEST(SinCosFloat, StoresSineFirst) {
  float sine = 0, cosine = 0;
  SinCosFloat(0.5f, &sine, &cosine);
  EXPECT_FLOAT_EQ(sine, std::sin(0.5f));
  EXPECT_FLOAT_EQ(cosine, std::cos(0.5f));
}

}  // namespace
