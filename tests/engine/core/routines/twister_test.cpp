/*
 * Checks the random number generator in two independent ways. A plain reference class reproduces
 * both seeding and output, and the standard library's engine, loaded with the reference's seeded
 * words, confirms the recurrence without relying on the generator's own seeding. Both tests go
 * past the first block, so the refill is covered too.
 */
#include "engine/core/routines/twister.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// The generator as first published, word by word: sgenrand and genrand.
class PublishedTwister {
public:
  // Each word takes two steps of the seed: its upper half comes from the first value, its lower
  // half from the upper half of the second.
  explicit PublishedTwister(uint32_t seed) {
    for (uint32_t& word : mt_) {
      word = seed & 0xffff0000u;
      seed = 69069u * seed + 1u;
      word |= (seed & 0xffff0000u) >> 16;
      seed = 69069u * seed + 1u;
    }
  }
  const uint32_t* State() const { return mt_; }
  uint32_t Next() {
    static const uint32_t mag01[2] = {0x0u, 0x9908b0dfu};
    uint32_t y;
    if (index_ >= 624) {
      int kk;
      for (kk = 0; kk < 624 - 397; kk++) {
        y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7fffffffu);
        mt_[kk] = mt_[kk + 397] ^ (y >> 1) ^ mag01[y & 0x1];
      }
      // From here the index 397 ahead wraps round: word 227 uses word 0, which this pass has
      // already renewed. The order of the loops therefore matters.
      for (; kk < 623; kk++) {
        y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7fffffffu);
        mt_[kk] = mt_[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 0x1];
      }
      y = (mt_[623] & 0x80000000u) | (mt_[0] & 0x7fffffffu);
      mt_[623] = mt_[396] ^ (y >> 1) ^ mag01[y & 0x1];
      index_ = 0;
    }
    y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

private:
  uint32_t mt_[624];
  // Starting at the end makes the first Next build a block before it reads a word.
  int index_ = 624;
};

TEST(MersenneTwister, OutputsMatchThePublishedGenerator) {
  for (uint32_t seed : {4357u, 1u, 0u, 0xFFFFFFFFu, 123456789u}) {
    PublishedTwister reference(seed);
    SeedMersenneTwister(seed);
    const TwisterState& twister = GetTwisterState();
    EXPECT_EQ(twister.seeded, 1);
    EXPECT_EQ(twister.readPosition, 0);
    for (int block = 0; block < 2; ++block) {
      for (int i = 0; i < kTwisterWords; ++i) {
        ASSERT_EQ(twister.output[i], reference.Next()) << "seed " << seed << " block " << block << " output " << i;
      }
      RefillTwister();
    }
  }
}

TEST(MersenneTwister, RecurrenceAgreesWithTheStandardLibraryEngine) {
  // The standard engine, given the seeded state words, must produce the same
  // outputs: a check of recurrence and tempering independent of the seeding.
  PublishedTwister seeded(4357u);
  std::stringstream state;
  for (int i = 0; i < 624; ++i) state << seeded.State()[i] << ' ';
  // libstdc++ reads a position after the words; 624 means that all are used up, so the engine's
  // first output comes from a new block.
  state << 624;
  std::mt19937 engine;
  state >> engine;
  ASSERT_FALSE(state.fail());

  SeedMersenneTwister(4357u);
  const TwisterState& twister = GetTwisterState();
  for (int i = 0; i < kTwisterWords; ++i) ASSERT_EQ(twister.output[i], engine()) << "output " << i;
  // The engine simply runs on, so this refill must continue exactly where the seeded block ended.
  RefillTwisterMmx();
  for (int i = 0; i < kTwisterWords; ++i)
    ASSERT_EQ(twister.output[i], engine()) << "output " << i << " of the next block";
}

}  // namespace
