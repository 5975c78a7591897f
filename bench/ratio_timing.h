// Timing of the reference operations that benchmark figures are divided by.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

// The calling thread's CPU time in seconds: the work of a step without the
// time other processes on a loaded machine take from it.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The calling thread's CPU seconds of one call of work.
inline double CpuSecondsOf(auto&& work) {
  const double start = ThreadCpuSeconds();
  work();
  return ThreadCpuSeconds() - start;
}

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

// The middle value of samples (the upper middle of an even count); 0 for
// no samples.
inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}
