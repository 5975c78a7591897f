// The library's Mersenne Twister (MT19937 with the 1998 seeding). Library
// start-up seeds it; the outputs of each refill lie in a block of 624 words.
#pragma once

#include <cstdint>

constexpr int kTwisterWords = 624;

struct TwisterState {
  uint32_t state[kTwisterWords];
  uint32_t output[kTwisterWords];  // tempered outputs of the last refill
  int readPosition;                // next output to hand out
  int seeded;
  int useMmx;
};

const TwisterState& GetTwisterState();

void SeedMersenneTwister(uint32_t seed);
// Advances the state by 624 words and writes their tempered outputs.
void RefillTwister();
// The refill for processors with MMX; the same results as RefillTwister.
void RefillTwisterMmx();
// 1 when the processor has MMX (every x86-64 processor does).
int CpuHasMmx();
