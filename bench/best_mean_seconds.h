// Timing of several functions against each other in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <limits>

// Seconds per call of each function: the least mean over interleaved short
// batches (about 50 us, or one call), up to 400 of each, so that other work
// on the machine slows some batches of each function rather than one
// function's figure. A slow function stops after 15 batches and 0.25 s.
template <size_t N>
std::array<double, N> BestMeanSeconds(const std::array<std::function<void()>, N>& fs) {
  using Clock = std::chrono::steady_clock;
  auto batch = [](const std::function<void()>& f, int calls) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      f();
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
  };
  std::array<int, N> calls;
  std::array<double, N> best, spent;
  for (size_t k = 0; k < N; ++k) {
    fs[k]();  // warm-up
    calls[k] = std::max(1, static_cast<int>(0.00005 / batch(fs[k], 1)));
    best[k] = std::numeric_limits<double>::infinity();
    spent[k] = 0;
  }
  for (int round = 0; round < 400; ++round) {
    for (size_t k = 0; k < N; ++k) {
      if (round >= 15 && spent[k] > 0.25) continue;
      const double t = batch(fs[k], calls[k]);
      spent[k] += t * calls[k];
      best[k] = std::min(best[k], t);
    }
  }
  return best;
}
