// Timing of the reference operations that benchmark figures are divided by.
#pragma once

#include <chrono>
#include <functional>

// Mean seconds of one call, over enough calls to fill ~0.2 s (after one
// warm-up call).
inline double MeanSecondsOf(const std::function<void()>& f) {
  using Clock = std::chrono::steady_clock;
  f();
  int runs = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    f();
    ++runs;
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(200));
  return std::chrono::duration<double>(now - start).count() / runs;
}
