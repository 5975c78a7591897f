/*
 * Keeps one shared generator state and, on each refill, advances all 624 words in place and
 * tempers them into the output block. Seeding comes first: it fills the state and then refills, so
 * outputs are ready at once, while refilling the zeroed state gives only zeros.
 */
#include "engine/core/routines/twister.h"

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

TwisterState g_twister{};

uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

const TwisterState& GetTwisterState() { return g_twister; }

void SeedMersenneTwister(uint32_t seed) {
  uint32_t x = seed;
  for (uint32_t& word : g_twister.state) {
    const uint32_t y = 69069u * x + 1u;
    word = (x & 0xFFFF0000u) | (y >> 16);
    x = 69069u * y + 1u;
  }
  g_twister.useMmx = CpuHasMmx();
  g_twister.seeded = 1;
  if (g_twister.useMmx) {
    RefillTwisterMmx();
  } else {
    RefillTwister();
  }
}

void RefillTwister() {
  uint32_t* mt = g_twister.state;
  int k = 0;
  // The order matters because the update is in place: words 0-226 mix in the old word 397 places
  // ahead, words 227-622 the already advanced word 227 places back, and word 623 wraps to the new
  // word 0.
  for (; k < kTwisterWords - kMiddle; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kMiddle]);
  for (; k < kTwisterWords - 1; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kMiddle - kTwisterWords]);
  mt[k] = Twist(mt[k], mt[0], mt[kMiddle - 1]);
  for (int i = 0; i < kTwisterWords; ++i) g_twister.output[i] = Temper(mt[i]);
  g_twister.readPosition = 0;
}

void RefillTwisterMmx() { RefillTwister(); }

int CpuHasMmx() {
#if defined(__x86_64__) || (defined(__i386__) && defined(__MMX__))
  return 1;
#else
  return 0;
#endif
}
