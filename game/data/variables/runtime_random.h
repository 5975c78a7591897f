// The runtime's own random generator: state x 214013 + 2531011 modulo 2^32,
// results 0..32767 from bits 16-30, state 1 at start, one state per thread.
// Scrambled data files and the GameInfo defaults depend on these exact
// numbers.
#pragma once

#include <cstdint>

void SeedRuntimeRandom(uint32_t seed);
int NextRuntimeRandom();

constexpr uint32_t kRuntimeRandomMultiplier = 214013u;
constexpr uint32_t kRuntimeRandomIncrement = 2531011u;
