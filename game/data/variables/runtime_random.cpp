/*
 * Advances a per-thread generator state and then returns its upper bits, so seed 1 gives 41 first.
 */
#include "game/data/variables/runtime_random.h"

namespace {
thread_local uint32_t runtimeRandomState = 1;
}

void SeedRuntimeRandom(uint32_t seed) { runtimeRandomState = seed; }

int NextRuntimeRandom() {
  runtimeRandomState = runtimeRandomState * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
  return static_cast<int>((runtimeRandomState >> 16) & 0x7FFF);
}
