/*
 * Compares the multiplication and division on 32-bit words with the compiler's own 128-bit
 * integers. The same sample list feeds both operands of the product, and both dividend halves and
 * the divisor of the quotient.
 */
#include "engine/core/routines/wide_arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using u128 = unsigned __int128;

// Word 0 is the lowest. Each word is widened before its shift, since shifting a 32-bit value by 32
// or more is undefined.
u128 FromWords(const uint32_t words[4]) {
  return (u128{words[3]} << 96) | (u128{words[2]} << 64) | (u128{words[1]} << 32) | words[0];
}

void ToWords(u128 value, uint32_t words[4]) {
  for (int i = 0; i < 4; ++i) words[i] = static_cast<uint32_t>(value >> (32 * i));
}

std::vector<uint64_t> Samples() {
  std::vector<uint64_t> values = {0,
                                  1,
                                  2,
                                  0xFFFFFFFFu,
                                  0x100000000u,
                                  1000000u,
                                  UINT64_MAX,
                                  UINT64_MAX - 1,
                                  uint64_t{1} << 63,
                                  (uint64_t{1} << 63) + 1,
                                  0x123456789ABCDEFu};
  std::mt19937_64 random(20240601);
  // Shifting by 0 to 63 bits spreads the values over all magnitudes; unshifted ones would nearly
  // all be huge.
  for (int i = 0; i < 40; ++i) values.push_back(random() >> (random() % 64));
  return values;
}

TEST(Multiply64To128, MatchesTheCompilersWideProduct) {
  for (uint64_t a : Samples()) {
    for (uint64_t b : Samples()) {
      uint32_t product[4];
      Multiply64To128(a, b, product);
      ASSERT_TRUE(FromWords(product) == u128{a} * b) << a << " x " << b;
    }
  }
}

TEST(Divide128By64, MatchesTheCompilersWideQuotient) {
  const std::vector<uint64_t> samples = Samples();
  for (uint64_t high : samples) {
    for (uint64_t low : samples) {
      for (uint64_t divisor : samples) {
        // The reference division itself is undefined for 0.
        if (divisor == 0) continue;
        const u128 dividend = (u128{high} << 64) | low;
        uint32_t words[4];
        ToWords(dividend, words);
        uint64_t quotient = 0;
        Divide128By64(words, divisor, &quotient);
        // When the high half is not below the divisor, the quotient passes 64 bits and only its
        // low 64 are expected: 2^65 / 1 gives 0.
        ASSERT_EQ(quotient, static_cast<uint64_t>(dividend / divisor)) << high << ":" << low << " / " << divisor;
      }
    }
  }
}

TEST(Divide128By64, MicrosecondsFromACounter) {
  // counter x 1,000,000 / frequency, as the microsecond counter computes it.
  uint32_t product[4];
  // This product needs more than 64 bits, so a plain 64-bit multiplication would lose its top.
  Multiply64To128(0x7FFFFFFFFFFFull, 1000000u, product);
  uint64_t microseconds = 0;
  Divide128By64(product, 10000000u, &microseconds);
  EXPECT_EQ(microseconds, 0x7FFFFFFFFFFFull / 10);
}

}  // namespace
